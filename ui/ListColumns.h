#pragma once
// A report list's column as wide as its longest text and its heading (never narrower than
// `minWidth`), so that no row's label is cut short with an ellipsis.
class wxListCtrl;

void FitColumnToTexts(wxListCtrl* list, int column, int minWidth);
