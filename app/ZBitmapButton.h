#pragma once
// The owner-drawn push button of the dialog resources: a picture centred at the top and a
// white label at the bottom, another picture while the mouse is over it and one of its own
// while disabled. A click sends the ordinary button event (wxEVT_BUTTON) with its id.
//
// It is drawn entirely by us: on GTK a native bitmap button never receives paint events, so
// it derives from wxControl and keeps the bitmap button's interface (state bitmaps, margins,
// label, default button) itself.
#include <wx/bitmap.h>
#include <wx/button.h>
#include <wx/control.h>
#include <wx/font.h>

class wxDC;

class ZBitmapButton : public wxControl {
public:
    enum State { STATE_NORMAL = 0, STATE_HOVER = 1, STATE_SELECTED = 2, STATE_FOCUS = 3 };

    ZBitmapButton();
    ZBitmapButton(wxWindow* parent, wxWindowID id, const wxBitmap& bitmap,
                  const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                  long style = wxBU_AUTODRAW, const wxValidator& validator = wxDefaultValidator,
                  const wxString& name = wxS("button"));
    // Margins become 4 and 4 with wxBU_AUTODRAW, else 0 and 0.
    bool Create(wxWindow* parent, wxWindowID id, const wxBitmap& bitmap,
                const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                long style = wxBU_AUTODRAW, const wxValidator& validator = wxDefaultValidator,
                const wxString& name = wxS("button"));

    // 1 hover, 2 selected, 3 focus, anything else normal. Takes that state's picture (the own
    // normal picture when the state has none); false when no picture is available at all.
    bool SetState(int state);
    // Picture width or label width, whichever rule applies, and 3 margins + label + picture
    // in height; never narrower than the label in its own font.
    wxSize GetBestButtonSize() const;

    // The picture handed over as the button's normal picture (changes with the state).
    void SetBitmapLabel(const wxBitmap& bitmap);
    const wxBitmap& GetBitmapLabel() const { return m_bmpLabel; }
    void SetBitmapSelected(const wxBitmap& bitmap) { m_bmpSelected = bitmap; }
    const wxBitmap& GetBitmapSelected() const { return m_bmpSelected; }
    void SetBitmapFocus(const wxBitmap& bitmap) { m_bmpFocus = bitmap; }
    const wxBitmap& GetBitmapFocus() const { return m_bmpFocus; }
    void SetBitmapDisabled(const wxBitmap& bitmap) { m_bmpDisabled = bitmap; }
    const wxBitmap& GetBitmapDisabled() const { return m_bmpDisabled; }
    void SetBitmapHover(const wxBitmap& bitmap) { m_bmpHover = bitmap; }
    const wxBitmap& GetBitmapHover() const { return m_bmpHover; }
    // The resource's "bitmap", kept apart: the picture of the normal state.
    void SetOwnNormalBitmap(const wxBitmap& bitmap) { m_ownNormal = bitmap; }
    const wxBitmap& GetOwnNormalBitmap() const { return m_ownNormal; }
    // The picture drawn while enabled (one of the own normal, hover, selected, focus).
    const wxBitmap* GetCurrentBitmap() const { return m_pCurrent; }

    // A button smaller than its best size grows to it; a larger one keeps its size.
    void GrowToBestSize();

    // After a picture changed: the best size is measured again and the button redrawn.
    void OnSetBitmap();

    void SetMargins(int x, int y);
    int GetMarginX() const { return m_marginX; }
    int GetMarginY() const { return m_marginY; }

    void SetLabel(const wxString& label) override;
    wxString GetLabel() const override { return m_label; }
    const wxFont& GetLabelFont() const { return m_labelFont; }

    // Makes it the default item of its top-level window.
    void SetDefault();

    bool Enable(bool enable = true) override;
    bool AcceptsFocus() const override { return IsEnabled() && IsShown(); }

    // Draws the button as its paint handler does, into any context of the given size.
    void Render(wxDC& dc, const wxSize& size) const;
    // The dotted focus frame is drawn while the button has the keyboard focus.
    bool ShowsFocusMark() const { return IsEnabled() && HasFocus(); }
    // Hover picture when enabled with the pointer over it, the normal one otherwise.
    void FollowPointer();

protected:
    wxSize DoGetBestSize() const override;

private:
    void Init();
    void OnPaint(wxPaintEvent& event);
    void OnCreate(wxWindowCreateEvent& event);
    void OnEnterWindow(wxMouseEvent& event);
    void OnLeaveWindow(wxMouseEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnFocusChange(wxFocusEvent& event);
    void ApplyLabelFont();
    void Click();

    // The bitmap button's state pictures and margins.
    wxBitmap m_bmpLabel;
    wxBitmap m_bmpSelected;
    wxBitmap m_bmpFocus;
    wxBitmap m_bmpDisabled;
    wxBitmap m_bmpHover;
    int m_marginX = 4;
    int m_marginY = 4;

    const wxBitmap* m_pCurrent = nullptr;
    wxBitmap m_ownNormal;
    wxString m_label;
    wxFont m_labelFont;

    bool m_pressed = false;

    wxDECLARE_DYNAMIC_CLASS(ZBitmapButton);
    wxDECLARE_EVENT_TABLE();
};
