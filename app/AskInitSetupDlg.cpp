#include "AskInitSetupDlg.h"

#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/xrc/xmlres.h>

#include "ControlLookup.h"
#include "LabelFormat.h"
#include "ModalEnd.h"
#include "XrcMissing.h"

wxBEGIN_EVENT_TABLE(CAskInitSetupDlg, wxDialog)
    EVT_INIT_DIALOG(CAskInitSetupDlg::OnInitDialog)
    EVT_BUTTON(wxID_OK, CAskInitSetupDlg::OnOK)
    EVT_BUTTON(wxID_CANCEL, CAskInitSetupDlg::OnCancel)
wxEND_EVENT_TABLE()

CAskInitSetupDlg::CAskInitSetupDlg(wxWindow* parent, wxWindowID, const wxString&) {
    LoadXrcDialog(this, parent, wxS("IDD_ASK_INIT_SETUP"));
}

wxString CAskInitSetupDlg::BuildMessage(const wxString& format, const wxString& name,
                                        const wxString& ip, bool* changed) {
    wxString text = FillLabelPlaceholders(format, {name, ip});
    const size_t replaced = text.Replace(wxS(")"), wxS(")\n"));
    // The blank that followed the parenthesis would start the next line.
    while (text.Replace(wxS(")\n "), wxS(")\n")) > 0) {
    }
    if (changed) *changed = replaced > 0;
    return text;
}

void CAskInitSetupDlg::OnInitDialog(wxInitDialogEvent& event) {
    event.Skip();
    wxWindow* msg = FindWindow(XRCID("IDC_MSG_ASK_INIT_SETUP"));
    if (!msg) return;
    bool changed = false;
    const wxString text = BuildMessage(msg->GetLabel(), m_strName, m_strIp, &changed);
    if (!changed) return;
    msg->SetLabel(text);
    // The added line breaks change the label's size, so the dialog is fitted again.
    if (GetSizer()) GetSizer()->SetSizeHints(this);
}

void CAskInitSetupDlg::ReadCheckBox() {
    if (auto* box = FindControl<wxCheckBox>(this, "IDC_CHECK_NO_ASK_AGAIN"))
        m_bNoAskAgain = box->GetValue();
}

void CAskInitSetupDlg::Finish(int code) {
    ReadCheckBox();
    EndModalOrSetReturnCode(*this, code);
}

void CAskInitSetupDlg::OnOK(wxCommandEvent&) { Finish(wxID_OK); }

void CAskInitSetupDlg::OnCancel(wxCommandEvent&) { Finish(wxID_CANCEL); }
