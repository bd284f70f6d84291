/*
 * Turns each device command into one text entry, made of the command name, a space and its
 * arguments, and passes it to Call(), which runs onCall, appends the entry to the log and picks
 * the result. The worker drives the overrides while the test thread queues results and reads
 * copies of the log. m_lock guards the log, the result queues and the poll counters. The hooks and
 * the two public flags lie outside that lock, so set the hooks before the run starts and read the
 * flags after it ends.
 */
#pragma once
// A device for the configuring steps that records every command in order and answers from
// per-command scripts (success when a script runs dry). Safe to call from the worker while the
// test thread reads the log.
#include <algorithm>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "ConfigDevice.h"

namespace tavori::test {

class ScriptedConfigDevice : public ConfigDevice {
public:
    // Results for the next calls of `command` (e.g. "SetServerName").
    void Script(const std::string& command, std::vector<int> results) {
        // New results go behind those still waiting: {1} followed by {2, 3} answers 1, 2, 3 and
        // then DEVICE_SUCCESS. The name has to match the one the override passes to Call(), or the
        // queue is never read.
        std::lock_guard<std::mutex> hold(m_lock);
        auto& q = m_results[command];
        q.insert(q.end(), results.begin(), results.end());
    }
    // Disk status per poll number (from 0 across the run): value and whether a slot is ready.
    std::function<void(int poll, int32_t* value, bool* ready)> disk = [](int, int32_t* v,
                                                                         bool* ready) {
        *v = 100;
        *ready = true;
    };
    // Gives the percentage for each progress poll, numbered from 0 across the run. The default
    // reports 100 at the first poll.
    std::function<int32_t(int poll)> progress = [](int) { return 100; };
    // Called before each command is answered (the test may stop the run from here).
    std::function<void(const std::string& entry)> onCall;

    std::vector<std::string> Log() const {
        // Returns a copy, so the caller can walk it while the worker keeps appending.
        std::lock_guard<std::mutex> hold(m_lock);
        return m_log;
    }
    std::vector<std::string> Commands() const {
        std::vector<std::string> names;
        // Call() puts a space after every name, so the cut leaves the bare command: "SetCodePage
        // 5" becomes "SetCodePage".
        for (const auto& e : Log()) names.push_back(e.substr(0, e.find(' ')));
        return names;
    }
    size_t Count(const std::string& command) const {
        // Compares whole names, so counting "UploadFile" does not include "UploadFirmware".
        const auto names = Commands();
        return size_t(std::count(names.begin(), names.end(), command));
    }

    int ExecCommand(const wxString&, const char* line, PROGRESS_INFO*) override {
        return Call("ExecCommand", line);
    }
    int AnnounceHost(const wxString&, const char* host, PROGRESS_INFO*) override {
        return Call("AnnounceHost", host);
    }
    int InitializeDisks(const wxString&, int mode, PROGRESS_INFO* p) override {
        // Set anew by each call, so it tells about the last one. It is true when a record came
        // without a percent pointer, and false when there was no record.
        percentWithoutRecord = p && !p->percent;
        return Call("InitializeDisks", std::to_string(mode));
    }
    int GetDiskStatus(const wxString&, int32_t* value, int32_t (&slots)[8],
                      PROGRESS_INFO*) override {
        int poll;
        {
            // The lock covers just the counter. The hook below runs without it, so it may call
            // Log() or Count() without blocking itself.
            std::lock_guard<std::mutex> hold(m_lock);
            poll = m_diskPolls++;
        }
        bool ready = false;
        disk(poll, value, &ready);
        // All eight slots read 255, except that the first reads 0 when the hook reports ready. The
        // outputs are filled and the poll number is used up even if the scripted result is a
        // failure.
        std::fill(std::begin(slots), std::end(slots), 255);
        if (ready) slots[0] = 0;
        return Call("GetDiskStatus", std::to_string(*value));
    }
    int SetServerName(const wxString&, const char* name, PROGRESS_INFO*) override {
        return Call("SetServerName", name);
    }
    int ChangePassword(const wxString&, const char* account, const char*, PROGRESS_INFO*) override {
        // The log gets the account alone; the password is left out.
        return Call("ChangePassword", account);
    }
    int SetDateTime(const wxString&, int zone, bool manual, const char* date, const char* time,
                    bool ntpOn, const char* server, PROGRESS_INFO*) override {
        return Call("SetDateTime", std::to_string(zone) + " " + (manual ? "1" : "0") + " " + date +
                                       " " + time + " " + (ntpOn ? "1" : "0") + " " + server);
    }
    int SetCodePage(const wxString&, int codePage, PROGRESS_INFO*) override {
        return Call("SetCodePage", std::to_string(codePage));
    }
    int SetNetwork(const wxString&, bool dhcp, const uint8_t* a, const uint8_t*, const uint8_t*,
                   int dnsMode, const uint8_t* d1, const uint8_t*, PROGRESS_INFO*) override {
        // Logs the first address and the first DNS server, not the other three pointers. DHCP with
        // null addresses and DNS mode 0 gives "SetNetwork 1 - 0 -".
        return Call("SetNetwork", std::string(dhcp ? "1 " : "0 ") + Ip(a) + " " +
                                      std::to_string(dnsMode) + " " + Ip(d1));
    }
    int SetEditionMarker(const wxString&, const char* edition, PROGRESS_INFO*) override {
        return Call("SetEditionMarker", edition);
    }
    int SetUpdateReceiver(const wxString&, int port, PROGRESS_INFO*) override {
        return Call("SetUpdateReceiver", std::to_string(port));
    }
    int CloseUpdateReceiverQuickly(const wxString&, PROGRESS_INFO* p) override {
        // Reads the cancel flag at the moment of the call; a flag set later does not show.
        closeCancellable = p && p->cancel && p->cancel->load();
        return Call("CloseUpdateReceiverQuickly", "0");
    }
    int UploadFirmware(const wxString&, const wxString& path, const uint8_t* address, int port,
                       PROGRESS_INFO*) override {
        return Call("UploadFirmware",
                    std::string(path.utf8_str()) + " " + Ip(address) + " " + std::to_string(port));
    }
    int GetUpdateProgress(const wxString&, int32_t* percent, PROGRESS_INFO*) override {
        int poll;
        {
            std::lock_guard<std::mutex> hold(m_lock);
            poll = m_progressPolls++;
        }
        *percent = progress(poll);
        return Call("GetUpdateProgress", std::to_string(*percent));
    }
    int SendInitializedFlag(const wxString&, uint8_t flag, PROGRESS_INFO*) override {
        return Call("SendInitializedFlag", std::to_string(flag));
    }
    int RestartAndWait(const wxString&, int waitMs, bool setUp, PROGRESS_INFO*) override {
        return Call("RestartAndWait", std::to_string(waitMs) + (setUp ? " 1" : " 0"));
    }
    int PrepareFileUpload(const wxString&, int port, int kind, PROGRESS_INFO*) override {
        return Call("PrepareFileUpload", std::to_string(port) + " " + std::to_string(kind));
    }
    int UploadFile(const wxString&, const wxString& path, const uint8_t* address, int port,
                   PROGRESS_INFO*) override {
        return Call("UploadFile",
                    std::string(path.utf8_str()) + " " + Ip(address) + " " + std::to_string(port));
    }

    bool percentWithoutRecord = false;
    bool closeCancellable = false;  // the quick close got a record whose cancel flag was set

private:
    static std::string Ip(const uint8_t* a) {
        if (!a) return "-";
        return std::to_string(a[0]) + "." + std::to_string(a[1]) + "." + std::to_string(a[2]) +
               "." + std::to_string(a[3]);
    }
    int Call(const std::string& command, const std::string& args) {
        const std::string entry = command + " " + args;
        // Runs before the lock is taken, so the hook may read the log or add results. The entry is
        // not in the log yet, but a result queued here for this command can already answer it.
        if (onCall) onCall(entry);
        std::lock_guard<std::mutex> hold(m_lock);
        m_log.push_back(entry);
        // A command without a script gets an empty queue here and so succeeds.
        auto& q = m_results[command];
        if (q.empty()) return DEVICE_SUCCESS;
        const int r = q.front();
        q.pop_front();
        return r;
    }

    mutable std::mutex m_lock;
    std::vector<std::string> m_log;
    std::map<std::string, std::deque<int>> m_results;
    int m_diskPolls = 0;
    int m_progressPolls = 0;
};

}  // namespace tavori::test
