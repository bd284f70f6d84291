#include "GuiLayoutCheck.h"

#include <wx/bookctrl.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dcclient.h>
#include <wx/listctrl.h>
#include <wx/radiobut.h>
#include <wx/scrolwin.h>
#include <wx/stattext.h>
#include <wx/toplevel.h>

namespace tavori::test {

namespace {

// GTK's line height and our measure of it may differ by a pixel or two.
constexpr int kSlack = 2;

bool ShownUpTo(wxWindow* w, wxWindow* root) {
    for (; w; w = w->GetParent()) {
        if (!w->IsShown()) return false;
        if (w == root || w->IsTopLevel()) return true;
    }
    return true;
}

bool IsTextControl(wxWindow* w) {
    return dynamic_cast<wxStaticText*>(w) || dynamic_cast<wxCheckBox*>(w) ||
           dynamic_cast<wxRadioButton*>(w) || dynamic_cast<wxButton*>(w);
}

wxString LabelText(wxWindow* w) {
    if (auto* c = dynamic_cast<wxControl*>(w)) return c->GetLabelText();
    return w->GetLabel();
}

std::string Name(wxWindow* w) {
    wxString label = LabelText(w);
    label.Replace("\n", " | ");
    return std::string((w->GetName() + " \"" + label + "\"").utf8_str());
}

// The size the text needs, without what the control draws beside it.
wxSize TextNeed(wxWindow* w) {
    const wxString label = LabelText(w);
    if (label.empty()) return wxSize(0, 0);
    wxClientDC dc(w);
    dc.SetFont(w->GetFont());
    wxCoord tw = 0, th = 0;
    dc.GetMultiLineTextExtent(label, &tw, &th);
    if (dynamic_cast<wxStaticText*>(w)) return wxSize(tw, th);
    // Indicators and frames: the toolkit's own best size covers them.
    const wxSize best = w->GetBestSize();
    return wxSize(std::max(tw, best.x), th);
}

// A control without a label that is hidden, has no size or lies wholly outside its parent
// shows nothing: a helper kept off the screen on purpose (such as the second button of a radio
// group, which clears a cell). A control with a label is always checked.
bool ShowsNoText(wxWindow* w) {
    if (!LabelText(w).empty()) return false;
    const wxSize size = w->GetSize();
    if (!w->IsShown() || size.x <= 0 || size.y <= 0) return true;
    wxWindow* parent = w->GetParent();
    return parent && !wxRect(parent->GetClientSize()).Intersects(w->GetRect());
}

void Collect(wxWindow* w, wxWindow* root, std::vector<wxWindow*>& out) {
    // Of a notebook only the selected page is on the screen.
    auto* book = dynamic_cast<wxBookCtrlBase*>(w);
    for (wxWindow* child : w->GetChildren()) {
        if (book && child != book->GetCurrentPage()) continue;
        if (child->IsTopLevel()) continue;
        if (!ShownUpTo(child, root)) continue;
        if (IsTextControl(child) && !ShowsNoText(child)) out.push_back(child);
        // A list or a scrolled area shows its contents in part on purpose.
        if (dynamic_cast<wxListCtrl*>(child) || dynamic_cast<wxScrolledWindow*>(child)) continue;
        Collect(child, root, out);
    }
}

}  // namespace

std::vector<std::string> FindCutText(wxWindow* root) {
    std::vector<std::string> findings;
    std::vector<wxWindow*> controls;
    Collect(root, root, controls);
    for (wxWindow* w : controls) {
        const wxSize need = TextNeed(w);
        const wxSize have = w->GetSize();
        if (have.x + kSlack < need.x || have.y + kSlack < need.y)
            findings.push_back(Name(w) + ": " + std::to_string(have.x) + "x" +
                               std::to_string(have.y) + " for text of " + std::to_string(need.x) +
                               "x" + std::to_string(need.y));
        const wxRect own = w->GetScreenRect();
        for (wxWindow* up = w->GetParent(); up; up = up->GetParent()) {
            const wxRect area(up->ClientToScreen(wxPoint(0, 0)), up->GetClientSize());
            if (!area.Contains(own)) {
                const wxRect seen = area.Intersect(own);
                findings.push_back(Name(w) + ": shown " + std::to_string(seen.width) + "x" +
                                   std::to_string(seen.height) + " of " +
                                   std::to_string(own.width) + "x" + std::to_string(own.height) +
                                   " inside " + std::string(up->GetName().utf8_str()));
                break;
            }
            if (up == root || up->IsTopLevel()) break;
        }
    }
    for (size_t i = 0; i < controls.size(); ++i)
        for (size_t j = i + 1; j < controls.size(); ++j) {
            const wxRect a = controls[i]->GetScreenRect(), b = controls[j]->GetScreenRect();
            if (a.Intersects(b) && !a.Intersect(b).IsEmpty())
                findings.push_back(Name(controls[i]) + " overlaps " + Name(controls[j]));
        }
    return findings;
}

std::string JoinFindings(const std::vector<std::string>& findings) {
    std::string out;
    for (const std::string& f : findings) out += "\n  " + f;
    return out;
}

}  // namespace tavori::test
