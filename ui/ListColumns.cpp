#include "ListColumns.h"

#include <algorithm>

#include <wx/listctrl.h>

namespace {

// The list's own space left and right of a cell's text, with a little room to spare.
constexpr int kCellMargin = 16;

}  // namespace

void FitColumnToTexts(wxListCtrl* list, int column, int minWidth) {
    if (!list || column < 0 || column >= list->GetColumnCount()) return;
    int widest = 0;
    for (long row = 0; row < list->GetItemCount(); ++row)
        widest = std::max(widest, list->GetTextExtent(list->GetItemText(row, column)).x);
    wxListItem heading;
    heading.SetMask(wxLIST_MASK_TEXT);
    if (list->GetColumn(column, heading))
        widest = std::max(widest, list->GetTextExtent(heading.GetText()).x);
    list->SetColumnWidth(column, std::max(minWidth, widest + kCellMargin));
}
