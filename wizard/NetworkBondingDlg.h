#pragma once
// The bonding dialog: port pairs into trunk groups (bonds) and each group's bonding mode, as a
// grid of radio buttons built in code: one row per port, a "Standalone" column and one column
// per group; both ports of a pair always sit in the same column.
//
// It edits the caller's pair list in place with every click and rewrites the group-mode list
// on OK, which ends the dialog with RESULT_OK (4); Cancel, Escape and the close box end it with
// 5101, and the caller puts its lists back.
#include <cstdint>
#include <vector>

#include <wx/dialog.h>
#include <wx/listctrl.h>
#include <wx/panel.h>

class wxComboBox;
class wxGridSizer;
class wxRadioButton;

// A header or row label of the grid; with a choice, the group's bonding-mode combo box.
class BondingTitle : public wxPanel {
public:
    BondingTitle(wxWindow* parent, const wxString& label, bool withChoice, bool grey);
    wxComboBox* GetChoice() const { return m_pChoice; }

private:
    wxComboBox* m_pChoice = nullptr;
};

// One cell: the visible radio button and a companion outside the visible area; both form the
// cell's radio group, so selecting the companion clears the cell.
class MyRadioButton : public wxPanel {
public:
    MyRadioButton(wxWindow* parent, int unused, bool grey);
    wxRadioButton* GetRadio() const { return m_pRadio; }
    wxRadioButton* GetCompanion() const { return m_pCompanion; }

private:
    wxRadioButton* m_pRadio = nullptr;
    wxRadioButton* m_pCompanion = nullptr;
};

class CNetworkInterfaceBondingSetupDlg : public wxDialog {
public:
    static constexpr int RESULT_OK = 4;

    CNetworkInterfaceBondingSetupDlg(int portCount, std::vector<int32_t>* pairs,
                                     std::vector<int32_t>* groupModes, wxWindow* parent,
                                     wxWindowID id = wxID_ANY,
                                     const wxPoint& pos = wxDefaultPosition,
                                     const wxSize& size = wxDefaultSize,
                                     long style = wxDEFAULT_DIALOG_STYLE);

    int GetPortCount() const { return m_portCount; }
    int GetGroupCount() const;
    wxGridSizer* GetGrid() const { return m_pGrid; }
    const std::vector<wxRadioButton*>& GetRowRadios() const { return m_rowRadios; }
    const std::vector<wxComboBox*>& GetGroupChoices() const { return m_groupChoices; }
    // The row radio of a cell, or null.
    wxRadioButton* Cell(int row, int column) const;

private:
    void OnInitDialog(wxInitDialogEvent& event);
    void OnRadio(wxCommandEvent& event);
    void OnOK(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);
    void OnClose(wxCloseEvent& event);
    void ShowPairs();

    int m_portCount = 1;
    std::vector<wxRadioButton*> m_rowRadios;
    std::vector<wxRadioButton*> m_companionRadios;
    std::vector<wxComboBox*> m_groupChoices;
    std::vector<int32_t>* m_pPairs = nullptr;
    std::vector<int32_t>* m_pGroupModes = nullptr;
    wxGridSizer* m_pGrid = nullptr;
    wxSize m_minSize;
};

// A list control class the resource file may name; nothing else uses it.
class CNetworkInterfaceBondingSetupList : public wxListCtrl {
public:
    CNetworkInterfaceBondingSetupList() = default;
    int m_value = 0;

private:
    wxDECLARE_DYNAMIC_CLASS(CNetworkInterfaceBondingSetupList);
};
