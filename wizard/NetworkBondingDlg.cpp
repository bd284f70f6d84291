#include "NetworkBondingDlg.h"

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/intl.h>
#include <wx/radiobut.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "BondingGridRules.h"
#include "XrcMissing.h"

// Enters the class in the toolkit's run-time class table, through which it can be created by name.
wxIMPLEMENT_DYNAMIC_CLASS(CNetworkInterfaceBondingSetupList, wxListCtrl);

BondingTitle::BondingTitle(wxWindow* parent, const wxString& label, bool withChoice, bool grey)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_SUNKEN) {
    if (grey) SetBackgroundColour(wxColour(wxS("GREY")));
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    if (withChoice) {
        sizer->Add(new wxStaticText(this, wxID_ANY, wxEmptyString), 0, wxALIGN_CENTER);
        sizer->Add(new wxStaticText(this, wxID_ANY, label), 0, wxALIGN_CENTER);
        wxArrayString modes;
        for (const char* text : BondingModeTexts()) modes.Add(wxGetTranslation(text));
        // The toolkit's own height: GTK combo boxes need about 34 pixels.
        m_pChoice = new wxComboBox(this, wxID_ANY, modes[0], wxDefaultPosition, wxSize(170, -1),
                                   modes, wxCB_READONLY);
        m_pChoice->SetSelection(0);
        sizer->Add(m_pChoice, 0, wxALIGN_CENTER | wxALL, 2);
    } else {
        sizer->Add(new wxStaticText(this, wxID_ANY, wxEmptyString), 1, wxEXPAND);
        sizer->Add(new wxStaticText(this, wxID_ANY, label), 0, wxALIGN_CENTER);
        sizer->Add(new wxStaticText(this, wxID_ANY, wxEmptyString), 1, wxEXPAND);
    }
    SetSizer(sizer);
}

MyRadioButton::MyRadioButton(wxWindow* parent, int, bool grey)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_SUNKEN) {
    if (grey) SetBackgroundColour(wxColour(wxS("GREY")));
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(this, wxID_ANY, wxEmptyString), 1, wxEXPAND);
    m_pCompanion = new wxRadioButton(this, wxID_ANY, wxEmptyString, wxPoint(1000, 1000),
                                     wxDefaultSize, wxRB_GROUP);
    m_pRadio = new wxRadioButton(this, wxID_ANY, wxEmptyString);
    sizer->Add(m_pRadio, 0, wxALIGN_CENTER);
    sizer->Add(new wxStaticText(this, wxID_ANY, wxEmptyString), 1, wxEXPAND);
    SetSizer(sizer);
    m_pCompanion->SetValue(true);
}

CNetworkInterfaceBondingSetupDlg::CNetworkInterfaceBondingSetupDlg(
    int portCount, std::vector<int32_t>* pairs, std::vector<int32_t>* groupModes, wxWindow* parent,
    wxWindowID, const wxPoint&, const wxSize&, long)
    : m_portCount(ClampBondingPortCount(portCount)), m_pPairs(pairs), m_pGroupModes(groupModes) {
    LoadXrcDialog(this, parent, wxS("IDD_DLG_NETWORK_INTERFACE_BONDING_SETUP"));
    auto* cancel = new wxButton(this, wxID_CANCEL, _("Cancel"));
    const int groups = GetGroupCount();
    m_pGrid = new wxGridSizer(m_portCount + 2, groups + 2, 0, 0);
    // Expand and centre together assert in this toolkit: the cells expand and centre their own
    // content.
    const int flags = wxEXPAND | wxALL;
    m_pGrid->Add(new BondingTitle(this, _("Interface"), false, true), 0, flags, 0);
    m_pGrid->Add(new BondingTitle(this, _("Standalone"), false, true), 0, flags, 0);
    for (int g = 1; g <= groups; ++g) {
        const wxString label = wxString::Format(_("Trunking Group %d"), g);
        auto* title = new BondingTitle(this, label, true, true);
        m_groupChoices.push_back(title->GetChoice());
        m_pGrid->Add(title, 0, flags, 0);
    }
    for (int port = 0; port < m_portCount; ++port) {
        m_pGrid->Add(new BondingTitle(
                         this, wxString::Format(_("Ethernet %s"), wxString::Format("%d", port + 1)),
                         false, false),
                     0, flags, 0);
        for (int column = 0; column <= groups; ++column) {
            auto* cell = new MyRadioButton(this, 0, false);
            m_rowRadios.push_back(cell->GetRadio());
            m_companionRadios.push_back(cell->GetCompanion());
            cell->GetRadio()->Bind(wxEVT_RADIOBUTTON, &CNetworkInterfaceBondingSetupDlg::OnRadio,
                                   this);
            m_pGrid->Add(cell, 0, flags, 0);
        }
    }
    for (int i = 0; i <= groups; ++i)
        m_pGrid->Add(new wxStaticText(this, wxID_ANY, wxEmptyString), 0, flags, 0);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, wxID_OK, _("OK")), 0, wxALL, 4);
    buttons->Add(cancel, 0, wxALL, 4);
    m_pGrid->Add(buttons, 0, flags, 0);
    SetSizer(m_pGrid);
    m_minSize = m_pGrid->GetMinSize();
    SetClientSize(wxSize(m_minSize.x + 10, m_minSize.y + cancel->GetSize().y));
    SetEscapeId(wxID_CANCEL);

    Bind(wxEVT_INIT_DIALOG, &CNetworkInterfaceBondingSetupDlg::OnInitDialog, this);
    Bind(wxEVT_BUTTON, &CNetworkInterfaceBondingSetupDlg::OnOK, this, wxID_OK);
    Bind(wxEVT_BUTTON, &CNetworkInterfaceBondingSetupDlg::OnCancel, this, wxID_CANCEL);
    Bind(wxEVT_CLOSE_WINDOW, &CNetworkInterfaceBondingSetupDlg::OnClose, this);
}

int CNetworkInterfaceBondingSetupDlg::GetGroupCount() const {
    return BondingGroupCount(m_portCount);
}

wxRadioButton* CNetworkInterfaceBondingSetupDlg::Cell(int row, int column) const {
    const int columns = GetGroupCount() + 1;
    if (row < 0 || row >= m_portCount || column < 0 || column >= columns) return nullptr;
    return m_rowRadios[size_t(row * columns + column)];
}

void CNetworkInterfaceBondingSetupDlg::ShowPairs() {
    static const std::vector<int32_t> kNone;
    const std::vector<int32_t>& pairs = m_pPairs ? *m_pPairs : kNone;
    const std::vector<int> selected = SelectedColumns(pairs, m_portCount);
    const int columns = GetGroupCount() + 1;
    for (int row = 0; row < m_portCount; ++row) {
        const bool editable = RowEditable(pairs, row);
        for (int column = 0; column < columns; ++column) {
            const size_t i = size_t(row * columns + column);
            if (column == selected[size_t(row)])
                m_rowRadios[i]->SetValue(true);
            else
                m_companionRadios[i]->SetValue(true);
            // Ports the device does not describe cannot be moved.
            m_rowRadios[i]->Enable(editable);
        }
    }
}

void CNetworkInterfaceBondingSetupDlg::OnInitDialog(wxInitDialogEvent& event) {
    event.Skip();
    // Each group's choice shows its mode where the list has one, also when the list's length
    // differs from the number of groups; the cells show every described pair.
    for (size_t g = 0; g < m_groupChoices.size(); ++g) {
        const int32_t mode = m_pGroupModes && g < m_pGroupModes->size() ? (*m_pGroupModes)[g] : 0;
        m_groupChoices[g]->SetSelection(BondingChoiceItem(mode));
    }
    ShowPairs();
}

void CNetworkInterfaceBondingSetupDlg::OnRadio(wxCommandEvent& event) {
    if (!m_pPairs) return;
    const int columns = GetGroupCount() + 1;
    for (size_t i = 0; i < m_rowRadios.size(); ++i) {
        if (m_rowRadios[i] != event.GetEventObject() || !m_rowRadios[i]->GetValue()) continue;
        const int row = int(i) / columns, column = int(i) % columns;
        MovePair(*m_pPairs, row, column, m_portCount);
    }
    // Both rows of the pair follow the list, also when the click changed nothing.
    ShowPairs();
}

void CNetworkInterfaceBondingSetupDlg::OnOK(wxCommandEvent&) {
    if (m_pGroupModes) {
        m_pGroupModes->clear();
        for (wxComboBox* choice : m_groupChoices)
            m_pGroupModes->push_back(BondingModeOfItem(choice->GetSelection()));
    }
    if (IsModal()) EndModal(RESULT_OK);
}

void CNetworkInterfaceBondingSetupDlg::OnCancel(wxCommandEvent&) {
    if (IsModal()) EndModal(wxID_CANCEL);
}

void CNetworkInterfaceBondingSetupDlg::OnClose(wxCloseEvent&) {
    if (IsModal()) EndModal(wxID_CANCEL);
}
