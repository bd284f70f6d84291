#pragma once
// Lets the resource loader create ZBitmapButton from nodes of the class "ZBitmapButton".
// Parameters: bitmap, pos, size, style (default wxBU_AUTODRAW), default, the common window
// parameters, selected, focus, disabled, hover, margin ("x,y") and label.
#include <wx/xrc/xh_bmpbt.h>

class ZBitmapButtonXmlHandler : public wxBitmapButtonXmlHandler {
public:
    ZBitmapButtonXmlHandler();
    wxObject* DoCreateResource() override;
    bool CanHandle(wxXmlNode* node) override;

    // Adds one handler to the toolkit's resource loader unless one is there already.
    static void Install();

private:
    wxDECLARE_DYNAMIC_CLASS(ZBitmapButtonXmlHandler);
};
