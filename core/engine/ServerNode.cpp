#include "ServerNode.h"

#include <cctype>
#include <cstdio>
#include <cstring>

void ClearServerNode(SERVER_NODE& node) { std::memset(&node, 0, sizeof node); }

std::string FormatMacText(const uint8_t* mac) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2X-%.2X-%.2X-%.2X-%.2X-%.2X", mac[0], mac[1], mac[2],
                  mac[3], mac[4], mac[5]);
    return text;
}

std::string MacTextKey(const char* macText) {
    std::string key = macText ? macText : "";
    // The cast matters: toupper is undefined for negative values other than EOF.
    for (char& c : key) c = char(std::toupper(static_cast<unsigned char>(c)));
    return key;
}

int SERVER_NODE_LIST::Find(const char* macText) const {
    const auto it = m_index.find(MacTextKey(macText));
    return it == m_index.end() ? -1 : it->second;
}

int SERVER_NODE_LIST::Append(const SERVER_NODE& node) {
    const std::string key = MacTextKey(node.macText);
    const auto it = m_index.find(key);
    if (it != m_index.end()) {
        *m_records[size_t(it->second)] = node;
        return it->second;
    }
    m_records.push_back(std::make_unique<SERVER_NODE>(node));
    const int index = int(m_records.size() - 1);
    m_index.emplace(key, index);
    return index;
}

bool SERVER_NODE_LIST::Replace(size_t index, const SERVER_NODE& node) {
    if (index >= m_records.size()) return false;
    const std::string oldKey = MacTextKey(m_records[index]->macText);
    const std::string newKey = MacTextKey(node.macText);
    if (oldKey != newKey) {
        if (m_index.count(newKey)) return false;
        m_index.erase(oldKey);
        m_index.emplace(newKey, int(index));
    }
    *m_records[index] = node;
    return true;
}

void SERVER_NODE_LIST::Clear() {
    m_records.clear();
    m_index.clear();
}
