#include "KTFindSrvDetailDlg.h"

#include <wx/intl.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/xrc/xmlres.h>

#include "ControlLookup.h"
#include "DetailRows.h"
#include "ListColumns.h"
#include "XrcMissing.h"

wxBEGIN_EVENT_TABLE(CKTFindSrvDetailDlg, wxDialog)
    EVT_INIT_DIALOG(CKTFindSrvDetailDlg::OnInitDialog)
wxEND_EVENT_TABLE()

namespace {

// The list's border and a vertical scroll bar beside the columns.
constexpr int kListFrame = 24;

}  // namespace

CKTFindSrvDetailDlg::CKTFindSrvDetailDlg(wxWindow* parent, wxWindowID, const wxString&,
                                         const wxPoint&, const wxSize&, long) {
    LoadXrcDialog(this, parent, wxS("IDD_DLG_DETAIL"));
    m_pList = FindControl<wxListCtrl>(this, "IDC_LIST_DETAIL");
}

// Copies the bytes, so the caller's buffer may go away afterwards. Null or a length of zero or
// less clears any earlier answer. Calls after the first initialisation do not change the list.
void CKTFindSrvDetailDlg::SetAnswer(const uint8_t* answer, int length) {
    if (answer && length > 0)
        m_answer.assign(answer, answer + length);
    else
        m_answer.clear();
}

void CKTFindSrvDetailDlg::OnInitDialog(wxInitDialogEvent& event) {
    event.Skip();
    if (m_filled) return;
    m_filled = true;
    SetTitle(GetTitle() + m_serverName);
    if (!m_pList) return;
    m_pList->InsertColumn(0, _("Status"), wxLIST_FORMAT_LEFT, 150);
    m_pList->InsertColumn(1, _("Value"), wxLIST_FORMAT_LEFT, 300);
    const DetailTranslate translate = [](const char* key) {
        return std::string(wxGetTranslation(wxString::FromUTF8(key)).utf8_str());
    };
    const std::vector<DetailRow> rows =
        BuildDetailRows(m_answer.data(), int(m_answer.size()), translate);
    long row = 0;
    for (const DetailRow& r : rows) {
        const long item = m_pList->InsertItem(row, wxString::FromUTF8(r.label));
        m_pList->SetItem(item, 1, wxString::FromUTF8(r.value));
        ++row;
    }
    // Labels such as "Configuration of Network Interfaces" are longer than the first widths.
    FitColumnToTexts(m_pList, 0, 150);
    FitColumnToTexts(m_pList, 1, 300);
    // The dialog widens to show both columns whole.
    const int columns = m_pList->GetColumnWidth(0) + m_pList->GetColumnWidth(1) + kListFrame;
    if (GetSizer() && columns > m_pList->GetMinSize().x) {
        m_pList->SetMinSize(wxSize(columns, m_pList->GetMinSize().y));
        GetSizer()->SetSizeHints(this);
    }
}
