#include "WrappedText.h"

#include <algorithm>

#include <wx/dcclient.h>
#include <wx/stattext.h>

namespace {

// Room for the few pixels by which GTK's measure of a line exceeds ours.
constexpr int kLineSlack = 6;

void HoldAllLines(wxStaticText* text) {
    text->SetMinSize(wxDefaultSize);
    text->InvalidateBestSize();
    const wxSize best = text->GetBestSize();
    wxClientDC dc(text);
    dc.SetFont(text->GetFont());
    wxCoord w = 0, h = 0;
    dc.GetMultiLineTextExtent(text->GetLabelText(), &w, &h);
    text->SetMinSize(wxSize(std::max(best.x, w + kLineSlack), std::max(best.y, h)));
}

}  // namespace

void WrapToFit(wxStaticText* text, int width) {
    if (!text) return;
    text->Wrap(width);
    HoldAllLines(text);
}

void FitWrappedTexts(wxWindow* root) {
    if (!root) return;
    for (wxWindow* child : root->GetChildren()) {
        if (auto* text = dynamic_cast<wxStaticText*>(child)) {
            if (text->GetLabel().Contains("\n")) HoldAllLines(text);
        } else if (!child->IsTopLevel()) {
            FitWrappedTexts(child);
        }
    }
}
