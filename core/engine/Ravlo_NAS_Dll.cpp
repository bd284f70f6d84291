// The core object: construction, wiring to the user interface, the device list's accessors.
#include "Ravlo_NAS_Dll.h"

#include <cstring>

#include "BroadcastSocket.h"
#include "HelpersModel.h"
#include "Ravlo_NAS_Dll_Internal.h"

void Ravlo_NAS_Dll::PendingCallback::Run() {
    // The registration may have changed (or the core gone) since this call was posted.
    if (!callback || !currentGeneration || currentGeneration->load() != generation) return;
    callback(&node, ipText.c_str(), versionText.c_str(), modelText.c_str(), macText.c_str(),
             cloudHostName.c_str(), userData, "");
}

namespace {
std::atomic<uint64_t> g_nextInstanceId{1};
}

Ravlo_NAS_Dll::Ravlo_NAS_Dll()
    : m_callbackGeneration(std::make_shared<std::atomic<uint64_t>>(0)),
      m_instanceId(g_nextInstanceId.fetch_add(1)) {}

Ravlo_NAS_Dll::~Ravlo_NAS_Dll() {
    // Makes found-device calls still queued on the GUI thread drop themselves. The counter sits
    // behind a shared_ptr so that it can outlive the core.
    m_callbackGeneration->fetch_add(1);
    // Done before m_lock is taken: the receiver thread needs that lock to handle a datagram, so
    // waiting for it with the lock held could deadlock.
    CloseSockets();
    std::lock_guard<std::mutex> lock(m_lock);
    m_servers.Clear();
}

void Ravlo_NAS_Dll::SetUiBridge(UiBridge* bridge) { m_ui = bridge; }

void Ravlo_NAS_Dll::SetCallback(SERVER_FOUND_CALLBACK callback, int value, void* userData) {
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // Calls already posted for the same target stay valid (every search registers again).
        if (callback != m_callback || userData != m_callbackUserData)
            m_callbackGeneration->fetch_add(1);
        m_callback = callback;
        m_callbackValue = value;
        m_callbackUserData = userData;
    }
    // Outside the locked block for the same reason as in the destructor.
    if (!callback) CloseSockets();
}

void Ravlo_NAS_Dll::SetParentWindow(wxWindow* window) { m_parentWindow.store(window); }
wxWindow* Ravlo_NAS_Dll::GetParentWindow() const { return m_parentWindow.load(); }
wxWindow* Ravlo_NAS_Dll::GetMainDialog() const { return m_ui ? m_ui->GetMainDialog() : nullptr; }

// Call this with m_lock released: without a UiBridge the callback runs right here, and one that
// calls GetServerByMac would block on the non-recursive mutex.
void Ravlo_NAS_Dll::RunDeferred(Deferred& work) {
    for (auto& bytes : work.broadcasts) SendToSockets(bytes.data(), int(bytes.size()), -1);
    for (auto& call : work.callbacks) {
        if (m_ui) {
            // The lambda keeps its own shared_ptr, so the node and texts survive after `work` is
            // gone.
            auto shared = call;
            m_ui->Post([shared] { shared->Run(); });
        } else {
            call->Run();
        }
    }
}

int Ravlo_NAS_Dll::GetServerByMac(const wxString& macText, SERVER_NODE* node) const {
    return GetServerByMac(macText.utf8_str().data(), node);
}

int Ravlo_NAS_Dll::GetServerByMac(const char* macText, SERVER_NODE* node) const {
    std::lock_guard<std::mutex> lock(m_lock);
    const int index = m_servers.Find(macText);
    // The caller gets a copy because the list may change once the lock is released; the returned
    // index can go stale the same way. `node` stays untouched when nothing is found.
    if (index >= 0 && node) *node = *m_servers.Item(size_t(index));
    return index;
}

bool Ravlo_NAS_Dll::GetServerAt(int index, SERVER_NODE* node) const {
    std::lock_guard<std::mutex> lock(m_lock);
    if (index < 0 || size_t(index) >= m_servers.GetCount()) return false;
    if (node) *node = *m_servers.Item(size_t(index));
    return true;
}

int Ravlo_NAS_Dll::GetServerCount() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return int(m_servers.GetCount());
}

uint64_t Ravlo_NAS_Dll::GetDroppedDeviceCount() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_droppedDevices;
}

uint64_t Ravlo_NAS_Dll::GetSkippedDetailsRequestCount() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_skippedDetailsRequests;
}

int Ravlo_NAS_Dll::SetServerAccount(const wxString& macText, const char* name,
                                    const char* password) {
    std::lock_guard<std::mutex> lock(m_lock);
    const int index = m_servers.Find(macText.utf8_str().data());
    if (index < 0) return -1;
    // Changes the listed record itself, so copies taken earlier keep the old account.
    // DoConfigureServer looks the device up again after the login for that reason.
    SERVER_NODE* node = m_servers.Item(size_t(index));
    CopyFixedText(node->adminName, name);
    CopyFixedText(node->adminPassword, password);
    return index;
}

int Ravlo_NAS_Dll::AppendServer(const SERVER_NODE& node) {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_servers.Append(node);
}

bool Ravlo_NAS_Dll::SetServerAt(int index, const SERVER_NODE& node) {
    std::lock_guard<std::mutex> lock(m_lock);
    // A negative index is refused before the cast, which would turn -1 into a huge position.
    return index >= 0 && m_servers.Replace(size_t(index), node);
}

int Ravlo_NAS_Dll::GetOpenWaitCount() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return int(m_waits.size());
}

// The caller must already hold m_lock; taking it here would deadlock. The six bytes become text
// first because the list is searched by MAC text.
bool Ravlo_NAS_Dll::IsListedMacLocked(const uint8_t* mac6) const {
    return m_servers.Find(FormatMacText(mac6).c_str()) >= 0;
}

wxString& Ravlo_NAS_Dll::ReplaceModelByClass(wxString& model) const {
    return ClassifyModelInPlace(model);
}
