// The private test network that tools/netrun builds around a net/e2e test binary, and
// helpers for special topologies. Plain C++ (no wx, no GUI); everything a helper creates
// is removed by its destructor, and netrun removes whatever is left when the run ends.
//
// Under netrun the binary runs in Tavori's namespace; the environment names the rest:
//   TAVORI_NET_ID, TAVORI_NET_HOST_NS, TAVORI_NET_HOST_IP, TAVORI_NET_HOST_IFACE,
//   TAVORI_NET_DEVICE_NS, TAVORI_NET_DEVICE_IPS (space-separated), TAVORI_NET_PREFIXLEN,
//   TAVORI_NET_BRIDGE_NS, and with host_ifaces=2 TAVORI_NET_HOST_IP2, TAVORI_NET_HOST_IFACE2.
#pragma once

#include <string>
#include <vector>

namespace tavori::test {

struct TestNetInfo {
    std::string id;
    std::string hostNs, hostIp, hostIface;
    std::string hostIp2, hostIface2;  // empty unless the network has a second host interface
    std::string bridgeNs;
    int prefixLen = 24;
    std::vector<std::string> deviceNs;   // device namespaces, in order (dev1, dev2, ...)
    std::vector<std::string> deviceIps;  // their addresses, same order
};

class TestNet {
public:
    // True when the environment describes a network and the calling thread runs inside
    // one of its namespaces (never the machine's own).
    static bool Available();
    static const TestNetInfo& Info();
    // Positive check: the calling thread's namespace is one that a test network created
    // (a /run/netns/tv* entry) and not the one of PID 1. Anything that broadcasts refuses
    // to run when this is false.
    static bool InTestNamespace();
    static std::string SourceDir();  // the checkout (TAVORI_SOURCE_DIR)
};

struct CommandResult {
    int exitCode = -1;  // 128 + signal when killed; -1 when it could not be started
    bool timedOut = false;
    std::string output;  // stdout and stderr together
};

// Runs argv (no shell) and waits at most timeoutMs; a command still running then is killed.
CommandResult RunCommand(const std::vector<std::string>& argv, int timeoutMs = 30000);
// The same inside a named namespace (ip netns exec).
CommandResult RunInNetns(const std::string& ns, const std::vector<std::string>& argv,
                         int timeoutMs = 30000);

// Moves the calling thread into a namespace (setns) and back in the destructor. Sockets
// opened meanwhile stay in that namespace.
class ScopedNetns {
public:
    explicit ScopedNetns(const std::string& ns);
    ~ScopedNetns();
    ScopedNetns(const ScopedNetns&) = delete;
    ScopedNetns& operator=(const ScopedNetns&) = delete;
    bool ok() const { return m_ok; }

private:
    int m_original = -1;
    bool m_ok = false;
};

// An extra namespace of this network (name tv<id>x<n>), removed in the destructor.
//   LoopbackOnly: only "lo", up (a computer without any network interface).
//   Bridge: also "eth0" on the network's bridge with the given address ("10.99.0.40/24"),
//           and a default route through it unless defaultRoute is false.
class ExtraNamespace {
public:
    enum class Link { LoopbackOnly, Bridge };
    explicit ExtraNamespace(Link link = Link::LoopbackOnly, const std::string& address = "",
                            bool defaultRoute = true);
    ~ExtraNamespace();
    ExtraNamespace(const ExtraNamespace&) = delete;
    ExtraNamespace& operator=(const ExtraNamespace&) = delete;
    bool ok() const { return m_ok; }
    const std::string& name() const { return m_name; }
    const std::string& error() const { return m_error; }

private:
    std::string m_name, m_port, m_error;
    bool m_ok = false;
};

// Adds addresses ("A.B.C.D/len") to an interface of a namespace; removes them again in
// the destructor. Uses one "ip -batch" call, so thousands of addresses are cheap.
class ScopedAddresses {
public:
    ScopedAddresses(const std::string& ns, const std::vector<std::string>& addresses,
                    const std::string& iface = "eth0");
    ~ScopedAddresses();
    ScopedAddresses(const ScopedAddresses&) = delete;
    ScopedAddresses& operator=(const ScopedAddresses&) = delete;
    bool ok() const { return m_ok; }
    const std::string& error() const { return m_error; }

private:
    std::string m_ns, m_iface, m_error;
    std::vector<std::string> m_addresses;
    bool m_ok = false;
};

// n consecutive host addresses from base ("10.99.0.100"), skipping .0 and .255.
std::vector<std::string> AddressRange(const std::string& base, int n);

}  // namespace tavori::test
