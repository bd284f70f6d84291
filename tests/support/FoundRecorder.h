// Records found-device callbacks of the core for tests: copies of every argument, in order,
// and whether the call ran on the scripted GUI thread.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Ravlo_NAS_Dll.h"
#include "ScriptedUi.h"

// Turns the core's found-device callback into a list that a test can wait on and inspect. Attach
// gives the core a static function plus the recorder's own address as user pointer, so the
// recorder has to stay alive while the core can still call back. Callback appends a copy of its
// arguments under the mutex and wakes WaitFor; Calls returns a snapshot taken under the same
// mutex.
struct FoundCall {
    SERVER_NODE node;
    std::string ip, version, model, mac, cloud, empty;
    void* user = nullptr;
    bool onGuiThread = false;
};

class FoundRecorder {
public:
    explicit FoundRecorder(ScriptedUi* ui = nullptr) : m_ui(ui) {}

    static int Callback(SERVER_NODE* n, const char* ip, const char* version, const char* model,
                        const char* mac, const char* cloud, void* user, const char* empty) {
        auto* self = static_cast<FoundRecorder*>(user);
        FoundCall call{*n,    ip,   version,
                       model, mac,  cloud,
                       empty, user, self->m_ui && self->m_ui->IsDispatcherThread()};
        std::lock_guard<std::mutex> lock(self->m_mutex);
        self->m_calls.push_back(std::move(call));
        self->m_cv.notify_all();
        return 0;
    }
    void Attach(Ravlo_NAS_Dll& core) { core.SetCallback(&Callback, 0, this); }

    std::vector<FoundCall> Calls() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_calls;
    }
    size_t Count() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_calls.size();
    }
    // Waits (bounded) until at least n calls were recorded.
    bool WaitFor(size_t n, int timeoutMs) {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_cv.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                             [&] { return m_calls.size() >= n; });
    }
    void Clear() {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_calls.clear();
    }

private:
    ScriptedUi* m_ui;
    mutable std::mutex m_mutex;
    std::condition_variable m_cv;
    std::vector<FoundCall> m_calls;
};
