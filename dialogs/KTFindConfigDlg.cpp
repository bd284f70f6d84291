#include "KTFindConfigDlg.h"

#include <wx/button.h>
#include <wx/intl.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>
#include <wx/valtext.h>
#include <wx/xrc/xmlres.h>

#include "ControlLookup.h"
#include "MessageBox.h"
#include "ModalEnd.h"
#include "Ravlo_NAS_Dll.h"
#include "XrcMissing.h"

wxBEGIN_EVENT_TABLE(CKTFindConfigDlg, wxDialog)
    EVT_INIT_DIALOG(CKTFindConfigDlg::OnInitDialog)
    EVT_RADIOBUTTON(XRCID("IDC_BY_DHCP"), CKTFindConfigDlg::OnByDhcp)
    EVT_RADIOBUTTON(XRCID("IDC_BY_FIXED_IP"), CKTFindConfigDlg::OnByFixedIp)
    EVT_BUTTON(XRCID("ID_LAUNCH_VELMORA"), CKTFindConfigDlg::OnLaunchWizard)
    EVT_BUTTON(wxID_OK, CKTFindConfigDlg::OnOK)
wxEND_EVENT_TABLE()

namespace {

wxTextCtrl* FindBox(wxWindow* dlg, const char* name) { return FindControl<wxTextCtrl>(dlg, name); }

}  // namespace

CKTFindConfigDlg::CKTFindConfigDlg(wxWindow* parent, wxWindowID, const wxString&, const wxPoint&,
                                   const wxSize&, long) {
    LoadXrcDialog(this, parent, wxS("IDD_DLG_CONFIG"));
    m_resourceTitle = GetTitle();
    m_pAddress = FindBox(this, "IDC_IPADDRESS1");
    m_pMask = FindBox(this, "IDC_IPADDRESS2");
    m_pGateway = FindBox(this, "IDC_IPADDRESS3");
    m_pName = FindBox(this, "IDC_SERVER_NAME");
    m_pDay = FindBox(this, "IDC_DATE_DD");
    m_pYear = FindBox(this, "IDC_DATE_YY");
    m_pMonth = FindBox(this, "IDC_DATE_MM");
    m_pHour = FindBox(this, "IDC_TIME_HH");
    m_pMinute = FindBox(this, "IDC_TIME_MM");
    m_pSecond = FindBox(this, "IDC_TIME_SS");
    if (m_pName) m_pName->SetMaxLength(kMaxNameLength);

    // Only dots and digits can be typed; the kill-focus rule and OK judge the whole text.
    wxTextValidator digitsAndDots(wxFILTER_INCLUDE_CHAR_LIST);
    digitsAndDots.SetCharIncludes(wxS(".0123456789"));
    for (wxTextCtrl* box : {m_pAddress, m_pMask, m_pGateway}) {
        if (!box) continue;
        box->SetValidator(digitsAndDots);
        box->Bind(wxEVT_KILL_FOCUS, &CKTFindConfigDlg::OnAddressKillFocus, this);
    }
    for (wxTextCtrl* box : {m_pName, m_pDay, m_pYear, m_pMonth, m_pHour, m_pMinute, m_pSecond}) {
        if (box) box->ChangeValue(wxEmptyString);
    }
    for (wxTextCtrl* box : AllBoxes()) {
        if (box) box->Bind(wxEVT_SET_FOCUS, &CKTFindConfigDlg::OnBoxSetFocus, this);
    }
}

wxString CKTFindConfigDlg::Text(const wxTextCtrl* box) {
    return box ? box->GetValue() : wxString();
}

FindConfigTexts CKTFindConfigDlg::ReadBoxes() const {
    FindConfigTexts texts;
    texts.hasNameBox = m_pName != nullptr;
    texts.name = Text(m_pName);
    texts.year = Text(m_pYear);
    texts.month = Text(m_pMonth);
    texts.day = Text(m_pDay);
    texts.hour = Text(m_pHour);
    texts.minute = Text(m_pMinute);
    texts.second = Text(m_pSecond);
    texts.address = Text(m_pAddress);
    texts.mask = Text(m_pMask);
    texts.gateway = Text(m_pGateway);
    texts.dhcp = m_bDhcp;
    return texts;
}

void CKTFindConfigDlg::OnInitDialog(wxInitDialogEvent& event) {
    event.Skip();
    // The title argument is appended, never used as a format.
    SetTitle(m_resourceTitle + m_strTitleArgument);

    const FindConfigValues values = ReadFindConfigAnswer(m_pAnswer, m_nAnswerLength);
    const struct {
        wxTextCtrl* box;
        const wxString& text;
    } fills[] = {{m_pName, values.name},    {m_pMonth, values.month}, {m_pDay, values.day},
                 {m_pYear, values.year},    {m_pHour, values.hour},   {m_pMinute, values.minute},
                 {m_pSecond, values.second}};
    for (const auto& f : fills) {
        if (f.box && !f.text.empty()) f.box->ChangeValue(f.text);
    }
    m_bDhcp = values.dhcp;
    m_address = values.address;
    m_mask = values.mask;
    m_gateway = values.gateway;

    m_initial = InitialFrom(ReadBoxes(), values);
    m_bModified = false;

    if (m_pAddress) m_pAddress->ChangeValue(DottedAddress(m_address));
    if (m_pMask) m_pMask->ChangeValue(DottedAddress(m_mask));
    if (m_pGateway) m_pGateway->ChangeValue(DottedAddress(m_gateway));
    for (wxTextCtrl* box : AllBoxes()) {
        if (box) m_lastTexts[box] = box->GetValue();
    }
    SelectDhcp(m_bDhcp);
    if (wxWindow* launch = FindWindow(XRCID("ID_LAUNCH_VELMORA"))) launch->Hide();
}

void CKTFindConfigDlg::SelectDhcp(bool dhcp) {
    const char* name = dhcp ? "IDC_BY_DHCP" : "IDC_BY_FIXED_IP";
    if (auto* radio = FindControl<wxRadioButton>(this, name)) radio->SetValue(true);
    for (wxTextCtrl* box : {m_pAddress, m_pMask, m_pGateway}) {
        if (box) box->Enable(!dhcp);
    }
    m_bDhcp = dhcp;
}

void CKTFindConfigDlg::OnByDhcp(wxCommandEvent&) { SelectDhcp(true); }

void CKTFindConfigDlg::OnByFixedIp(wxCommandEvent&) { SelectDhcp(false); }

void CKTFindConfigDlg::OnBoxSetFocus(wxFocusEvent& event) {
    event.Skip();
    if (auto* box = wxDynamicCast(event.GetEventObject(), wxTextCtrl))
        m_lastTexts[box] = box->GetValue();
}

uint32_t CKTFindConfigDlg::InitialAddressOf(const wxTextCtrl* box) const {
    if (box == m_pMask) return m_initial.mask;
    if (box == m_pGateway) return m_initial.gateway;
    return m_initial.address;
}

void CKTFindConfigDlg::OnAddressKillFocus(wxFocusEvent& event) {
    // Never take the focus inside a focus handler: the box gets it back afterwards, once,
    // and only when its text was really put back.
    event.Skip();
    auto* box = wxDynamicCast(event.GetEventObject(), wxTextCtrl);
    if (!box) return;
    const wxString initial = DottedAddress(InitialAddressOf(box));
    if (OnAddressLeft(box->GetValue(), initial) == AddressLeaveAction::Keep) return;
    box->ChangeValue(initial);
    m_lastTexts[box] = initial;
    if (m_refocusPending) return;
    m_refocusPending = true;
    CallAfter([this, box] {
        m_refocusPending = false;
        if (box->IsShownOnScreen() && box->IsEnabled()) {
            box->SetFocus();
            box->SelectAll();
        }
    });
}

void CKTFindConfigDlg::SetCore(Ravlo_NAS_Dll& core) {
    m_quickSetup = [&core](const wxString& deviceKey, wxWindow* parent) {
        return core.DoQuickSetup(deviceKey, parent, true);
    };
}

void CKTFindConfigDlg::OnLaunchWizard(wxCommandEvent&) {
    // Hiding a modal dialog ends its loop with Cancel; the code it returns is set afterwards.
    Hide();
    if (m_quickSetup) m_quickSetup(m_strDeviceKey, this);
    EndModalOrSetReturnCode(*this, wxID_OK);
}

void CKTFindConfigDlg::UndoLastEdit(wxTextCtrl* box) {
    const auto last = m_lastTexts.find(box);
    if (last != m_lastTexts.end()) box->ChangeValue(last->second);
}

void CKTFindConfigDlg::ShowFieldError(const wxString& message, wxTextCtrl* box) {
    ShowMessageBox(message, _("Error"), wxOK | wxICON_ERROR, this);
    if (!box) return;
    UndoLastEdit(box);
    box->SelectAll();
    box->SetFocus();
}

wxTextCtrl* CKTFindConfigDlg::Box(FindConfigField field) const {
    switch (field) {
        case FindConfigField::Name:
            return m_pName;
        case FindConfigField::Year:
            return m_pYear;
        case FindConfigField::Month:
            return m_pMonth;
        case FindConfigField::Day:
            return m_pDay;
        case FindConfigField::Hour:
            return m_pHour;
        case FindConfigField::Minute:
            return m_pMinute;
        case FindConfigField::Second:
            return m_pSecond;
        case FindConfigField::Address:
            return m_pAddress;
        case FindConfigField::Mask:
            return m_pMask;
        case FindConfigField::Gateway:
            return m_pGateway;
        case FindConfigField::None:
            break;
    }
    return nullptr;
}

void CKTFindConfigDlg::OnOK(wxCommandEvent&) {
    m_bSettingsChanged = false;
    m_bModified = false;
    const FindConfigVerdict verdict = CheckFindConfigOk(ReadBoxes(), m_initial);
    m_bModified = verdict.modified;
    wxTextCtrl* box = Box(verdict.field);
    switch (verdict.outcome) {
        case FindConfigOutcome::NameMessage:
            if (!verdict.message.empty())
                ShowMessageBox(wxGetTranslation(verdict.message), _("Error"),
                               wxOK | wxICON_INFORMATION, this);
            if (box) box->SetFocus();
            return;
        case FindConfigOutcome::FieldMessage:
            ShowFieldError(wxGetTranslation(verdict.message), box);
            return;
        case FindConfigOutcome::AddressUndo:
            if (box) {
                UndoLastEdit(box);
                box->SetFocus();
            }
            return;
        case FindConfigOutcome::Close:
            break;
    }
    m_address = verdict.address;
    m_mask = verdict.mask;
    m_gateway = verdict.gateway;
    m_bDateTimeChanged = verdict.dateTimeChanged;
    m_bSettingsChanged = verdict.settingsChanged;
    EndModalOrSetReturnCode(*this, wxID_OK);
}
