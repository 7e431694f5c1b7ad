#pragma once

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <memory_resource>
#include <vector>

namespace orrery {

// The generation of the definitions' structure. It moves on whenever a list of commands,
// groups or toolbars changes and whenever a command's shortcut does, so that what is worked
// out from the structure (the managers' shortcut indexes) knows to work it out again.
std::uint64_t StructureGeneration();
void StructureChanged();

// The lists whose changes count as structure changes (specialised beside those classes).
template <class T>
inline constexpr bool kListIsStructure = false;

// The kit's ordered collection of object references. An owning list destroys the objects it
// still holds when it is itself destroyed, in index order; deleting an item or clearing the
// list only drops references, and whoever removes an item decides whether to destroy it.
// A list that only refers (a toolbar group's commands) never destroys anything.
enum class Holds { Owned, References };

template <class T, Holds holds = Holds::Owned>
class tCList {
public:
    tCList() = default;
    // A list whose references are kept in memory from memory, which must outlive the list
    // (lists made and dropped together, such as the rows of computed layouts).
    explicit tCList(std::pmr::memory_resource* memory) : m_items(memory) {}
    tCList(const tCList&) = delete;
    tCList& operator=(const tCList&) = delete;
    virtual ~tCList() {
        Changed();
        if constexpr (holds == Holds::Owned)
            for (T* item : m_items)
                delete item;
    }

    int Count() const { return int(m_items.size()); }
    bool IsEmpty() const { return m_items.empty(); }
    T* Items(int index) const {
        assert(index >= 0 && index < Count() && "tCList index out of range");
        return m_items[size_t(index)];
    }
    T* operator[](int index) const { return Items(index); }
    T* First() const { return m_items.empty() ? nullptr : m_items.front(); }
    T* Last() const { return m_items.empty() ? nullptr : m_items.back(); }

    int Add(T* item) {
        Changed();
        m_items.push_back(item);
        return Count() - 1;
    }
    void Insert(int index, T* item) {
        assert(index >= 0 && index <= Count());
        Changed();
        m_items.insert(m_items.begin() + index, item);
    }
    // Drops the reference at index; the object lives on.
    void Delete(int index) {
        assert(index >= 0 && index < Count());
        Changed();
        m_items.erase(m_items.begin() + index);
    }
    int IndexOf(const T* item) const {
        const auto it = std::find(m_items.begin(), m_items.end(), item);
        return it == m_items.end() ? -1 : int(it - m_items.begin());
    }
    // Drops every reference; the objects live on.
    void Clear() {
        Changed();
        m_items.clear();
    }
    // Room for count items, for a list whose size is known before it is filled.
    void Reserve(int count) { m_items.reserve(size_t(count)); }
    // Adds count items at once, in order.
    void Append(T* const* items, int count) {
        Changed();
        m_items.insert(m_items.end(), items, items + count);
    }

    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

private:
    static void Changed() {
        if constexpr (kListIsStructure<T>)
            StructureChanged();
    }

    std::pmr::vector<T*> m_items;
};

} // namespace orrery
