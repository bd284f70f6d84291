// Main dialog: the device list — columns, rows and their records, intake from the core,
// sorting, row colours and the firmware status of each row.
#include <wx/app.h>
#include <wx/listctrl.h>
#include <wx/thread.h>
#include <wx/time.h>

#include <cstddef>
#include <cstring>

#include "FirmwareReleaseList.h"
#include "GeneralTavoriDlg.h"
#include "Ravlo_NAS_Dll.h"
#include "StringArray.h"

namespace {

// Serialises the status computations (the firmware list may load meanwhile).
wxMutex& StatusMutex() {
    static wxMutex mutex;
    return mutex;
}

const wxColour kEvenRowColour(248, 248, 248);
const wxColour kOddRowColour(255, 255, 255);
const int kIntakeFallbackMs = 50;

int wxCALLBACK CompareServerItems(wxIntPtr a, wxIntPtr b, wxIntPtr sortData) {
    return CompareServerRows(reinterpret_cast<const SERVER_ROW*>(a),
                             reinterpret_cast<const SERVER_ROW*>(b), static_cast<long>(sortData));
}

}  // namespace

float CGeneralTavoriDlg::ColumnFactor() const {
    return ColumnFactorForWidth(m_pList ? m_pList->GetClientSize().GetWidth() : 0);
}

void CGeneralTavoriDlg::InsertListColumns(float factor) {
    if (!m_pList) return;
    auto width = [factor](int column) {
        return static_cast<int>(COLUMN_BASE_WIDTHS[column] * factor);
    };
    m_pList->InsertColumn(0, wxS("  "), wxLIST_FORMAT_LEFT, width(COL_ICON));
    m_pList->InsertColumn(1, _("Name"), wxLIST_FORMAT_LEFT, width(COL_NAME));
    m_pList->InsertColumn(2, _("IP Address"), wxLIST_FORMAT_LEFT, width(COL_IP));
    // "Version" first at 3, then "Server Type" before it: the order of the table.
    m_pList->InsertColumn(3, _("Version"), wxLIST_FORMAT_LEFT, width(COL_VERSION));
    m_pList->InsertColumn(3, _("Server Type"), wxLIST_FORMAT_LEFT, width(COL_SERVER_TYPE));
    m_pList->InsertColumn(5, _("MAC Address"), wxLIST_FORMAT_LEFT, width(COL_MAC));
}

void CGeneralTavoriDlg::ConnectListHandlers() {
    // Once per list: connecting again at every refresh would run each handler once more.
    if (!m_pList || m_bListHandlersConnected) return;
    m_pList->Bind(wxEVT_LEFT_DCLICK, &CGeneralTavoriDlg::OnListDoubleClick, this);
    m_pList->Bind(wxEVT_KEY_DOWN, &CGeneralTavoriDlg::OnKeyDown, this);
    m_bListHandlersConnected = true;
}

SERVER_ROW* CGeneralTavoriDlg::GetRowRecord(long row) const {
    if (!m_pList || row < 0 || row >= m_pList->GetItemCount()) return nullptr;
    return reinterpret_cast<SERVER_ROW*>(m_pList->GetItemData(row));
}

wxString CGeneralTavoriDlg::RowText(long row, int column) const {
    if (!m_pList || row < 0 || row >= m_pList->GetItemCount()) return wxString();
    return m_pList->GetItemText(row, column);
}

void CGeneralTavoriDlg::ClearServerList() {
    if (!m_pList) return;
    // The records go with their rows at once: clearing each row's data first repainted every
    // row one by one, a good part of a refresh at thousands of devices.
    for (long i = 0; i < m_nRowCount && i < m_pList->GetItemCount(); ++i) delete GetRowRecord(i);
    m_pList->DeleteAllItems();
    m_nRowCount = 0;
    m_rowByKey.clear();
    m_intake.clear();                          // answers for the rows just removed
    if (m_pendingSearchEnd) ScheduleIntake();  // nothing left to wait for
    m_pList->DeleteAllColumns();
    InsertListColumns(ColumnFactor());
    ConnectListHandlers();
}

long CGeneralTavoriDlg::FindRowByKey(const wxString& key) const {
    const auto it = m_rowByKey.find(std::string(key.utf8_str()));
    return it == m_rowByKey.end() ? -1 : it->second;
}

void CGeneralTavoriDlg::RebuildRowIndex() {
    m_rowByKey.clear();
    if (!m_pList) return;
    for (long i = 0; i < m_pList->GetItemCount(); ++i)
        if (const SERVER_ROW* record = GetRowRecord(i)) m_rowByKey.emplace(record->key, i);
}

int CGeneralTavoriDlg::OnServerFound(SERVER_NODE* node, const char* ipText, const char* versionText,
                                     const char* modelText, const char* macText,
                                     const char* cloudHostName, void* userData, const char*) {
    auto* dialog = static_cast<CGeneralTavoriDlg*>(userData);
    if (!dialog || dialog->m_bDestroying) return 0;
    dialog->QueueIntake(node ? node->name : nullptr, ipText, versionText, modelText, macText,
                        cloudHostName);
    return 1;
}

void CGeneralTavoriDlg::QueueIntake(const char* name, const char* ip, const char* version,
                                    const char* model, const char* mac, const char* cloudHost) {
    // Null texts count as empty. Kept as bytes: thousands of answers can arrive at once, so
    // the work per answer here stays as small as possible.
    auto text = [](const char* t) { return t ? std::string(t) : std::string(); };
    m_intake.push_back(
        {text(name), text(ip), text(version), text(model), text(mac), text(cloudHost)});
    ++m_intakeQueued;
    ScheduleIntake();
}

void CGeneralTavoriDlg::TakeIntake(const PendingIntakeItem& item) {
    AddServer(FromDeviceText(item.name.c_str()), FromDeviceText(item.ip.c_str()),
              FromDeviceText(item.version.c_str()), FromDeviceText(item.model.c_str()),
              FromDeviceText(item.mac.c_str()), FromDeviceText(item.cloudHost.c_str()));
}

void CGeneralTavoriDlg::ScheduleIntake() {
    if (m_bIntakeScheduled || m_bDestroying) return;
    m_bIntakeScheduled = true;
    // The next slice runs at the next idle time, after the input, the painting and the events
    // posted meanwhile. A slice chained by a short timer came before all of those again and
    // again, and posted events waited until the whole intake was done. The timer only takes
    // over when no idle time comes.
    wxWakeUpIdle();
    m_intakeTimer.StartOnce(kIntakeFallbackMs);
}

void CGeneralTavoriDlg::OnIntakeIdle(wxIdleEvent& event) {
    event.Skip();
    if (!m_bIntakeScheduled || m_bDestroying) return;
    ProcessIntakeSlice();
    if (m_bIntakeScheduled) event.RequestMore();
}

void CGeneralTavoriDlg::ProcessIntakeSlice() {
    // m_bIntakeScheduled stays set during the slice: a row that queues a Wake-on-LAN feed
    // would otherwise restart the timer now, and by the slice's end it is already due, so
    // the next slice runs straight away and pending events and painting never get a turn.
    // About 12 ms of work, rows first, then the other events get their turn (between slices,
    // at idle time, not after each row: that would slow the intake down).
    const wxLongLong start = wxGetLocalTimeMillis();
    auto budgetLeft = [&start] { return wxGetLocalTimeMillis() - start < 12; };
    // One repaint for the whole slice, not one per row.
    const bool freeze = m_pList && !m_intake.empty();
    if (freeze) m_pList->Freeze();
    while (!m_intake.empty() && budgetLeft()) {
        const PendingIntakeItem item = std::move(m_intake.front());
        m_intake.pop_front();
        TakeIntake(item);
    }
    if (freeze) m_pList->Thaw();
    if (m_pendingSearchEnd && IntakeTaken() >= m_searchEndMark && !m_bSearchEndPosted) {
        // Posted, not run here: the end may show modal dialogs.
        m_bSearchEndPosted = true;
        CallAfter(&CGeneralTavoriDlg::FinishSearchEnd);
    }
    while (m_intake.empty() && !m_wolFeeds.empty() && budgetLeft()) {
        const WolFeed feed = std::move(m_wolFeeds.front());
        m_wolFeeds.pop_front();
        m_wolStore.AddOrUpdate(feed.name, feed.ip, feed.version, feed.internalModel,
                               feed.serverType, feed.macs, true, false);
    }
    m_bIntakeScheduled = false;
    if (!m_intake.empty() || !m_wolFeeds.empty()) ScheduleIntake();
}

void CGeneralTavoriDlg::FlushWolFeeds() {
    while (!m_wolFeeds.empty()) {
        const WolFeed feed = std::move(m_wolFeeds.front());
        m_wolFeeds.pop_front();
        m_wolStore.AddOrUpdate(feed.name, feed.ip, feed.version, feed.internalModel,
                               feed.serverType, feed.macs, true, false);
    }
}

void CGeneralTavoriDlg::AddServer(const wxString& name, const wxString& ip, const wxString& version,
                                  const wxString& model, const wxString& mac,
                                  const wxString& cloudHost) {
    if (!m_pList) return;
    RowPropertySource properties;
    if (m_pCore)
        properties = [this, &mac](const char* property, char* buffer, int size) {
            return m_pCore->GetServerProperty(mac, property, buffer, size) == 1;
        };
    BuiltServerRow built =
        BuildServerRow(name, ip, version, model, mac, GetCloudShortName(cloudHost), properties);
    const wxString& key = built.key;
    const wxString& serverType = built.serverType;
    const wxString& modelName = built.modelName;
    if (built.feedsWol) {
        const wxString fed = name + '\n' + ip + '\n' + version + '\n' + built.internalModel + '\n' +
                             serverType + '\n' + built.macs.Join(",");
        std::string& last = m_wolFed[std::string(key.utf8_str())];
        const std::string now(fed.utf8_str());
        if (last != now) {
            m_wolFeeds.push_back(
                {name, ip, version, built.internalModel, serverType, std::move(built.macs)});
            last = now;
            ScheduleIntake();
        }
    }

    long row = FindRowByKey(key);
    const bool isNew = row < 0;
    SERVER_ROW& fresh = built.row;

    SERVER_ROW* record = isNew ? nullptr : GetRowRecord(row);
    if (record && std::memcmp(record, &fresh, offsetof(SERVER_ROW, status)) == 0 &&
        RowText(row, COL_NAME) == name && RowText(row, COL_VERSION) == version) {
        // The same answer again (every search broadcasts three times): only the status may
        // have changed meanwhile.
        SetRowField(record->status, GetFirmwareStatusText(row, modelName, version));
        return;
    }
    if (isNew) {
        row = m_pList->InsertItem(m_pList->GetItemCount(), name);
        if (row < 0) return;
    }
    if (row % 2 == 0) m_pList->SetItemBackgroundColour(row, kEvenRowColour);

    m_pList->SetItem(row, COL_ICON, wxEmptyString);
    m_pList->SetItem(row, COL_NAME, name);
    m_pList->SetItem(row, COL_IP, ip);
    m_pList->SetItem(row, COL_VERSION, version);
    m_pList->SetItem(row, COL_SERVER_TYPE, serverType);
    m_pList->SetItem(row, COL_MAC, mac);
    SetRowField(fresh.status, GetFirmwareStatusText(row, modelName, version));

    if (!record) record = new SERVER_ROW();
    *record = fresh;
    m_pList->SetItemPtrData(row, reinterpret_cast<wxUIntPtr>(record));
    if (isNew) m_rowByKey.emplace(record->key, row);
    m_nRowCount = m_pList->GetItemCount();
    m_pList->RefreshItem(row);
}

wxString CGeneralTavoriDlg::GetCloudShortName(const wxString& cloudHost) const {
    return CloudShortName(cloudHost, wxGetTranslation(wxString::FromAscii(CLOUD_HOST_SUFFIX)),
                          _("--"));
}

wxString CGeneralTavoriDlg::GetFirmwareStatusText(long row, const wxString& modelName,
                                                  const wxString& version) {
    wxMutexLocker lock(StatusMutex());
    CFirmwareReleaseList* list = CFirmwareReleaseList::GetInstance();
    const FirmwareReleaseEntry* entry =
        (m_bFirmwareListUsable && list->IsLoaded()) ? list->FindByModel(modelName) : nullptr;
    wxString latest;
    if (entry) latest = wxString::Format("%s (%s)", entry->version, entry->buildNumber);
    const FirmwareStatus status =
        ComputeFirmwareStatus(m_bFirmwareListUsable, entry != nullptr, latest, version);
    if (m_pList && row >= 0 && row < m_pList->GetItemCount())
        m_pList->SetItemColumnImage(row, COL_VERSION, static_cast<int>(status));
    return wxGetTranslation(wxString::FromAscii(FirmwareStatusKey(status)));
}

void CGeneralTavoriDlg::RecomputeFirmwareStatus() {
    if (!m_pList) return;
    for (long row = 0; row < m_pList->GetItemCount(); ++row) {
        SERVER_ROW* record = GetRowRecord(row);
        if (!record) continue;
        const wxString status = GetFirmwareStatusText(row, GetRowField(record->modelName),
                                                      GetRowField(record->version));
        SetRowField(record->status, status);
    }
}

void CGeneralTavoriDlg::OnListColClick(wxListEvent& event) {
    const int column = event.GetColumn();
    if (column < 0) return;
    if (column == m_nSortColumn) {
        m_bSortAscending = !m_bSortAscending;
    } else {
        m_nSortColumn = static_cast<short>(column);
        m_bSortAscending = true;
    }
    SortList(column, m_bSortAscending);
}

void CGeneralTavoriDlg::SortList(int column, bool ascending) {
    if (!m_pList) return;
    // The list forgets its selection when it sorts: the selected device is selected again
    // in its new place, so its commands stay available.
    const long selected = GetSelectedRow();
    const SERVER_ROW* keep = selected >= 0 ? GetRowRecord(selected) : nullptr;
    m_pList->SortItems(CompareServerItems, MakeSortData(column, ascending));
    RebuildRowIndex();
    PaintRows();
    for (long row = 0; keep && row < m_pList->GetItemCount(); ++row) {
        if (GetRowRecord(row) != keep) continue;
        m_pList->SetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                              wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
        m_pList->EnsureVisible(row);
        break;
    }
}

void CGeneralTavoriDlg::PaintRows() {
    if (!m_pList) return;
    for (long row = 0; row < m_pList->GetItemCount(); ++row)
        m_pList->SetItemBackgroundColour(row, row % 2 ? kOddRowColour : kEvenRowColour);
}
