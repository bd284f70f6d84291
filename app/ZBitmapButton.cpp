#include "ZBitmapButton.h"

#include <wx/dcclient.h>
#include <wx/settings.h>
#include <wx/toplevel.h>
#include <wx/utils.h>
#include <wx/weakref.h>
#include <algorithm>

wxIMPLEMENT_DYNAMIC_CLASS(ZBitmapButton, wxControl);

wxBEGIN_EVENT_TABLE(ZBitmapButton, wxControl)
    EVT_PAINT(ZBitmapButton::OnPaint)
    EVT_WINDOW_CREATE(ZBitmapButton::OnCreate)
    EVT_ENTER_WINDOW(ZBitmapButton::OnEnterWindow)
    EVT_LEAVE_WINDOW(ZBitmapButton::OnLeaveWindow)
    EVT_LEFT_DOWN(ZBitmapButton::OnLeftDown)
    EVT_LEFT_DCLICK(ZBitmapButton::OnLeftDown)
    EVT_LEFT_UP(ZBitmapButton::OnLeftUp)
    EVT_MOUSE_CAPTURE_LOST(ZBitmapButton::OnCaptureLost)
    EVT_KEY_DOWN(ZBitmapButton::OnKeyDown)
    EVT_SET_FOCUS(ZBitmapButton::OnFocusChange)
    EVT_KILL_FOCUS(ZBitmapButton::OnFocusChange)
wxEND_EVENT_TABLE()

namespace {
constexpr int kAutoDrawMargin = 4;
constexpr int kLabelPointSize = 12;

// A null or invalid bitmap counts as 0, so a button without a picture is measured by its label.
int WidthOf(const wxBitmap* bmp) { return bmp && bmp->IsOk() ? bmp->GetWidth() : 0; }
int HeightOf(const wxBitmap* bmp) { return bmp && bmp->IsOk() ? bmp->GetHeight() : 0; }
}  // namespace

ZBitmapButton::ZBitmapButton() { Init(); }

ZBitmapButton::ZBitmapButton(wxWindow* parent, wxWindowID id, const wxBitmap& bitmap,
                             const wxPoint& pos, const wxSize& size, long style,
                             const wxValidator& validator, const wxString& name) {
    Init();
    Create(parent, id, bitmap, pos, size, style, validator, name);
}

// From here on m_pCurrent is never null, though the bitmap it points at may still be invalid.
void ZBitmapButton::Init() {
    m_marginX = m_marginY = kAutoDrawMargin;
    m_labelFont = *wxNORMAL_FONT;
    m_pCurrent = &m_ownNormal;
}

bool ZBitmapButton::Create(wxWindow* parent, wxWindowID id, const wxBitmap& bitmap,
                           const wxPoint& pos, const wxSize& size, long style,
                           const wxValidator& validator, const wxString& name) {
    m_bmpLabel = bitmap;
    m_marginX = m_marginY = (style & wxBU_AUTODRAW) ? kAutoDrawMargin : 0;
    if (!wxControl::Create(parent, id, pos, size, style | wxBORDER_NONE, validator, name))
        return false;
    // Drawn wholly in the paint handler over the parent's background.
    SetBackgroundStyle(wxBG_STYLE_SYSTEM);
    // The create event comes only once the window is realized; the font and the size are
    // right from the start so that sizers and callers measure the finished button.
    ApplyLabelFont();
    // Missing size components are filled from the best size, which measures m_labelFont, so the
    // font has to be set before.
    SetInitialSize(size);
    return true;
}

void ZBitmapButton::ApplyLabelFont() {
    m_labelFont = *wxNORMAL_FONT;
    m_labelFont.SetPointSize(kLabelPointSize);
    m_labelFont.SetWeight(wxFONTWEIGHT_LIGHT);
    // The toolkit caches the best size; without this it would keep the one measured in the old
    // font.
    InvalidateBestSize();
}

bool ZBitmapButton::SetState(int state) {
    const wxBitmap* chosen = nullptr;
    switch (state) {
        case STATE_HOVER:
            chosen = &m_bmpHover;
            break;
        case STATE_SELECTED:
            chosen = &m_bmpSelected;
            break;
        case STATE_FOCUS:
            chosen = &m_bmpFocus;
            break;
        default:
            chosen = &m_ownNormal;
            break;
    }
    if (!chosen->IsOk()) chosen = &m_ownNormal;
    if (!chosen->IsOk()) return false;
    if (chosen != m_pCurrent) {
        m_pCurrent = chosen;
        m_bmpLabel = *chosen;
        OnSetBitmap();
    }
    return true;
}

void ZBitmapButton::SetBitmapLabel(const wxBitmap& bitmap) {
    m_bmpLabel = bitmap;
    OnSetBitmap();
}

void ZBitmapButton::OnSetBitmap() {
    InvalidateBestSize();
    Refresh();
}

void ZBitmapButton::SetMargins(int x, int y) {
    m_marginX = x;
    m_marginY = y;
    OnSetBitmap();
}

void ZBitmapButton::SetLabel(const wxString& label) {
    wxControl::SetLabel(label);
    m_label = label;
    OnSetBitmap();
}

void ZBitmapButton::SetDefault() {
    if (auto* tlw = wxDynamicCast(wxGetTopLevelParent(this), wxTopLevelWindow))
        tlw->SetDefaultItem(this);
}

bool ZBitmapButton::Enable(bool enable) {
    if (!wxControl::Enable(enable)) return false;
    if (!enable && m_pressed) {
        m_pressed = false;
        if (HasCapture()) ReleaseMouse();
    }
    // A disabled window hears no leave notice: the hover picture would outlast the pointer.
    FollowPointer();
    Refresh();
    return true;
}

void ZBitmapButton::FollowPointer() {
    const bool over =
        IsEnabled() && IsShownOnScreen() && GetScreenRect().Contains(wxGetMousePosition());
    SetState(over ? STATE_HOVER : STATE_NORMAL);
}

void ZBitmapButton::OnFocusChange(wxFocusEvent& event) {
    event.Skip();
    Refresh();
}

wxSize ZBitmapButton::GetBestButtonSize() const {
    // The measure of the original rule: the label in the context's default font.
    int textW = 0, textH = 0;
    GetTextExtent(m_label, &textW, &textH, nullptr, nullptr, wxNORMAL_FONT);
    int width = textW;
    const int bmpW = WidthOf(m_pCurrent);
    // With margins of 4 and a text width of 60, a picture of 56 gives 56 + 8 = 64 > 60, so the
    // width is 56, without the margins. A picture of 50 gives 58, and the text's 60 stays.
    if (bmpW + 2 * m_marginX > textW) width = bmpW;
    // The label is drawn in its own (larger) font: never cut it by being narrower.
    int labelW = 0;
    GetTextExtent(m_label, &labelW, nullptr, nullptr, nullptr, &m_labelFont);
    width = std::max(width, labelW);
    // Margins of 4, a text height of 16 and a picture height of 32 give 12 + 16 + 32 = 60.
    const int height = 3 * m_marginY + textH + HeightOf(m_pCurrent);
    return wxSize(width, height);
}

wxSize ZBitmapButton::DoGetBestSize() const { return GetBestButtonSize(); }

void ZBitmapButton::Render(wxDC& dc, const wxSize& size) const {
    const wxFont previous = dc.GetFont();
    dc.SetFont(m_labelFont);
    dc.SetTextForeground(wxColour(255, 255, 255, wxALPHA_OPAQUE));
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    wxCoord tw = 0, th = 0;
    dc.GetTextExtent(m_label, &tw, &th);
    dc.DrawText(m_label, (size.x - tw) / 2, size.y - th - m_marginY);

    const wxBitmap* picture = nullptr;
    if (IsEnabled()) {
        if (m_pCurrent && m_pCurrent->IsOk()) picture = m_pCurrent;
    } else if (m_bmpDisabled.IsOk()) {
        picture = &m_bmpDisabled;
    }
    if (picture) dc.DrawBitmap(*picture, (size.x - picture->GetWidth()) / 2, m_marginY, false);
    if (ShowsFocusMark()) {
        // Reached by Tab: a dotted frame in the label's colour, just inside the edge.
        dc.SetPen(wxPen(wxColour(255, 255, 255), 1, wxPENSTYLE_DOT));
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.DrawRectangle(1, 1, size.x - 2, size.y - 2);
    }
    if (previous.IsOk()) dc.SetFont(previous);
}

void ZBitmapButton::OnPaint(wxPaintEvent&) {
    // A paint handler has to create a wxPaintDC, even when there is nothing to draw.
    wxPaintDC dc(this);
    Render(dc, GetClientSize());
}

void ZBitmapButton::OnCreate(wxWindowCreateEvent& event) {
    event.Skip();
    // Creation events also travel up from child windows; only the button's own matters.
    if (event.GetWindow() != this) return;
    ApplyLabelFont();
    GrowToBestSize();
}

void ZBitmapButton::GrowToBestSize() {
    const wxSize best = GetBestButtonSize();
    const wxSize now = GetSize();
    // Each direction grows separately: 80 x 20 with a best size of 60 x 60 becomes 80 x 60.
    const wxSize grown(std::max(now.x, best.x), std::max(now.y, best.y));
    if (grown != now) SetSize(grown);
    // A size given by the resource is also the sizers' minimum: keep it from undoing this.
    const wxSize min = GetMinSize();
    if (min != wxDefaultSize) SetMinSize(wxSize(std::max(min.x, best.x), std::max(min.y, best.y)));
}

void ZBitmapButton::OnEnterWindow(wxMouseEvent& event) {
    event.Skip();
    SetState(STATE_HOVER);
}

void ZBitmapButton::OnLeaveWindow(wxMouseEvent& event) {
    event.Skip();
    SetState(STATE_NORMAL);
}

void ZBitmapButton::OnLeftDown(wxMouseEvent& event) {
    event.Skip();
    if (!IsEnabled()) return;
    m_pressed = true;
    // Capturing brings the release here even if the pointer has left the button by then.
    if (!HasCapture()) CaptureMouse();
}

void ZBitmapButton::OnLeftUp(wxMouseEvent& event) {
    event.Skip();
    if (!m_pressed) return;
    // State and capture are cleared before Click, whose handler may open a dialog or destroy the
    // button; nothing here touches the object afterwards.
    m_pressed = false;
    if (HasCapture()) ReleaseMouse();
    if (IsEnabled() && wxRect(GetClientSize()).Contains(event.GetPosition())) Click();
}

// The capture is already gone, so it must not be released again; clearing the flag keeps a later
// release from clicking.
void ZBitmapButton::OnCaptureLost(wxMouseCaptureLostEvent&) { m_pressed = false; }

void ZBitmapButton::OnKeyDown(wxKeyEvent& event) {
    switch (event.GetKeyCode()) {
        case WXK_SPACE:
        case WXK_RETURN:
        case WXK_NUMPAD_ENTER:
            if (IsEnabled()) Click();
            break;
        default:
            // Other keys are passed on, so that Tab and the like keep working.
            event.Skip();
    }
}

void ZBitmapButton::Click() {
    wxCommandEvent click(wxEVT_BUTTON, GetId());
    click.SetEventObject(this);
    wxWeakRef<ZBitmapButton> self(this);
    ProcessWindowEvent(click);
    // A modal dialog opened by the click swallows the pointer's leave notice, and a button
    // disabled by it hears none: the picture follows where the pointer is now.
    if (self) self->FollowPointer();
}
