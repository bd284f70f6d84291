// The one owner of a joinable worker thread (any class derived from wxThread).
//
//   WorkerThread<wxFunThread> m_searchThread;
//   m_searchThread.Start(std::make_unique<wxFunThread>(this), 0);  // created here, then run
//   m_searchThread.RequestStop();   // T::RequestStop(): the thread's own stop signal
//   m_searchThread.Reset();         // Wait(), then delete (the destructor does the same)
//
// The OS thread is created only in Start, right before it runs: a joinable wxThread created
// and never run leaks its OS thread when deleted. Every held thread is waited for before it
// is deleted. GUI thread (or whichever thread owns the holder); not for detached threads.
#pragma once

#include <memory>
#include <utility>

#include <wx/thread.h>

template <class T>
class WorkerThread {
public:
    WorkerThread() = default;
    ~WorkerThread() { Reset(); }

    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;
    WorkerThread(WorkerThread&& other) noexcept
        : m_thread(std::exchange(other.m_thread, nullptr)) {}
    WorkerThread& operator=(WorkerThread&& other) noexcept {
        if (this != &other) {
            Reset();
            m_thread = std::exchange(other.m_thread, nullptr);
        }
        return *this;
    }

    // Creates the OS thread for `thread` and runs it at `priority`; a thread held before is
    // joined and deleted first. Returns whether it runs; when not, `thread` is deleted and
    // nothing is held.
    bool Start(std::unique_ptr<T> thread, unsigned int priority = wxPRIORITY_DEFAULT) {
        Reset();
        if (!thread || thread->Create() != wxTHREAD_NO_ERROR) return false;
        if (priority != wxPRIORITY_DEFAULT) thread->SetPriority(priority);
        if (thread->Run() != wxTHREAD_NO_ERROR) return false;
        m_thread = thread.release();
        return true;
    }

    // Asks the held thread to end soon (T::RequestStop); does not wait. Only holders that
    // call it need T to have one.
    void RequestStop() {
        if (m_thread) m_thread->RequestStop();
    }

    // Waits until the held thread has ended; it stays held, so its results can be read.
    // Waiting again returns at once.
    void Join() {
        if (m_thread) m_thread->Wait();
    }

    // Joins and deletes the held thread.
    void Reset() {
        if (!m_thread) return;
        m_thread->Wait();
        delete m_thread;
        m_thread = nullptr;
    }

    T* Get() const { return m_thread; }
    T* operator->() const { return m_thread; }
    explicit operator bool() const { return m_thread != nullptr; }

private:
    T* m_thread = nullptr;
};
