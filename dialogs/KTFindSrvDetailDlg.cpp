/*
 * Shows a device's answer as a two-column list: SetAnswer stores the bytes, and the first
 * initialisation turns them into translated label and value rows.
 */
#include "KTFindSrvDetailDlg.h"

#include <wx/intl.h>
#include <wx/listctrl.h>
#include <wx/xrc/xmlres.h>

#include "DetailRows.h"
#include "XrcMissing.h"

wxBEGIN_EVENT_TABLE(CKTFindSrvDetailDlg, wxDialog)
    EVT_INIT_DIALOG(CKTFindSrvDetailDlg::OnInitDialog)
wxEND_EVENT_TABLE()

CKTFindSrvDetailDlg::CKTFindSrvDetailDlg(wxWindow* parent, wxWindowID, const wxString&,
                                         const wxPoint&, const wxSize&, long) {
    LoadXrcDialog(this, parent, wxS("IDD_DLG_DETAIL"));
    m_pList = wxDynamicCast(FindWindow(XRCID("IDC_LIST_DETAIL")), wxListCtrl);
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
    // A repeated run would append the server name again and double the columns and rows.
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
        // Uses the index that InsertItem returned, so the value lands beside its own label.
        m_pList->SetItem(item, 1, wxString::FromUTF8(r.value));
        ++row;
    }
}
