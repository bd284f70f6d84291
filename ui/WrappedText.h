#pragma once
// Wrapped labels that show all their lines. GTK wraps a label again to the width it is given;
// the toolkit's best size of a wrapped label can stay that of the label before the wrap, or
// fall a few pixels short of what the text measures, and the label then needs one line more
// than its box holds: the last line is lost.
class wxStaticText;
class wxWindow;

// Wraps `text` at `width` and makes its minimum size hold every wrapped line.
void WrapToFit(wxStaticText* text, int width);

// The same minimum for every label under `root` that holds more than one line (as the
// resource's wrap leaves them).
void FitWrappedTexts(wxWindow* root);
