// The framework's collections: arrays, lists and maps. Arrays of pointers never own their
// elements; owners delete them (see RemoveAll callers).
#pragma once

#include <algorithm>
#include <list>
#include <map>
#include <vector>

#include "core/Exception.h"
#include "core/Object.h"
#include "core/String.h"

struct __POSITION {};
typedef __POSITION* POSITION;

template <class TYPE, class ARG_TYPE = const TYPE&>
class CArray : public CObject {
public:
    INT_PTR GetSize() const { return (INT_PTR)m_v.size(); }
    INT_PTR GetCount() const { return (INT_PTR)m_v.size(); }
    INT_PTR GetUpperBound() const { return (INT_PTR)m_v.size() - 1; }
    bool IsEmpty() const { return m_v.empty(); }
    void SetSize(INT_PTR n, INT_PTR = -1) { m_v.resize(n > 0 ? (size_t)n : 0, TYPE()); }
    void RemoveAll() { m_v.clear(); }
    void FreeExtra() { m_v.shrink_to_fit(); }

    // An index outside the array throws CInvalidArgException, which handlers of CException see.
    TYPE GetAt(INT_PTR i) const { return m_v[Checked(i)]; }
    void SetAt(INT_PTR i, ARG_TYPE v) { m_v[Checked(i)] = v; }
    TYPE& ElementAt(INT_PTR i) { return m_v[Checked(i)]; }
    const TYPE& operator[](INT_PTR i) const { return m_v[Checked(i)]; }
    TYPE& operator[](INT_PTR i) { return m_v[Checked(i)]; }
    TYPE* GetData() { return m_v.data(); }
    const TYPE* GetData() const { return m_v.data(); }

    void SetAtGrow(INT_PTR i, ARG_TYPE v) {
        CheckGrowIndex(i);
        TYPE copy = v;  // v may refer into the array, which growing moves
        if ((size_t)i >= m_v.size()) m_v.resize((size_t)i + 1, TYPE());
        m_v[(size_t)i] = std::move(copy);
    }
    INT_PTR Add(ARG_TYPE v) {
        m_v.push_back(v);
        return (INT_PTR)m_v.size() - 1;
    }
    INT_PTR Append(const CArray& src) {
        INT_PTR old = GetSize();
        if (&src == this) {
            std::vector<TYPE> copy = m_v;
            m_v.insert(m_v.end(), copy.begin(), copy.end());
        } else {
            m_v.insert(m_v.end(), src.m_v.begin(), src.m_v.end());
        }
        return old;
    }
    void Copy(const CArray& src) { m_v = src.m_v; }
    // An index past the end grows the array first, as SetAtGrow does.
    void InsertAt(INT_PTR i, ARG_TYPE v, INT_PTR count = 1) {
        CheckGrowIndex(i);
        if (count <= 0) return;
        TYPE copy = v;
        if ((size_t)i > m_v.size()) m_v.resize((size_t)i, TYPE());
        m_v.insert(m_v.begin() + i, (size_t)count, copy);
    }
    // Removing outside the array throws instead of corrupting memory.
    void RemoveAt(INT_PTR i, INT_PTR count = 1) {
        if (i < 0 || count < 0 || (size_t)i > m_v.size() || (size_t)count > m_v.size() - (size_t)i)
            AfxThrowInvalidArgException();
        m_v.erase(m_v.begin() + i, m_v.begin() + i + count);
    }

    typename std::vector<TYPE>::iterator begin() { return m_v.begin(); }
    typename std::vector<TYPE>::iterator end() { return m_v.end(); }
    typename std::vector<TYPE>::const_iterator begin() const { return m_v.begin(); }
    typename std::vector<TYPE>::const_iterator end() const { return m_v.end(); }

protected:
    // Bounds an index that grows the array, so a negative or absurd one cannot allocate the memory away.
    static void CheckGrowIndex(INT_PTR i) {
        if (i < 0 || i > 0x7FFFFFFF) AfxThrowInvalidArgException();
    }
    size_t Checked(INT_PTR i) const {
        if (i < 0 || (size_t)i >= m_v.size()) AfxThrowInvalidArgException();
        return (size_t)i;
    }
    std::vector<TYPE> m_v;
};

class CObArray : public CArray<CObject*, CObject*> {};
class CPtrArray : public CArray<void*, void*> {};
class CStringArray : public CArray<CString, const char*> {
public:
    INT_PTR Add(const CString& s) {
        m_v.push_back(s);  // keeps every byte, also past an embedded NUL
        return (INT_PTR)m_v.size() - 1;
    }
    INT_PTR Add(const char* s) { return CArray<CString, const char*>::Add(s); }
};
class CUIntArray : public CArray<UINT, UINT> {};
class CByteArray : public CArray<BYTE, BYTE> {};
class CWordArray : public CArray<WORD, WORD> {};
class CDWordArray : public CArray<DWORD, DWORD> {};

// Typed view over a pointer array; the element type names what the array holds.
template <class BASE, class TYPE>
class CTypedPtrArray : public BASE {
public:
    TYPE GetAt(INT_PTR i) const { return (TYPE)BASE::GetAt(i); }
    TYPE& ElementAt(INT_PTR i) { return (TYPE&)BASE::ElementAt(i); }
    void SetAt(INT_PTR i, TYPE v) { BASE::SetAt(i, v); }
    void SetAtGrow(INT_PTR i, TYPE v) { BASE::SetAtGrow(i, v); }
    INT_PTR Add(TYPE v) { return BASE::Add(v); }
    void InsertAt(INT_PTR i, TYPE v, INT_PTR count = 1) { BASE::InsertAt(i, v, count); }
    TYPE operator[](INT_PTR i) const { return (TYPE)BASE::GetAt(i); }
    TYPE& operator[](INT_PTR i) { return (TYPE&)BASE::ElementAt(i); }
};

// Doubly linked list with POSITION handles (a handle stays valid until its node is removed).
template <class TYPE, class ARG_TYPE = const TYPE&>
class CList : public CObject {
    struct Node : __POSITION {
        TYPE data;
        Node* prev = nullptr;
        Node* next = nullptr;
    };

public:
    CList() = default;
    CList(const CList&) = delete;
    CList& operator=(const CList&) = delete;
    ~CList() override { RemoveAll(); }

    INT_PTR GetCount() const { return m_count; }
    INT_PTR GetSize() const { return m_count; }
    bool IsEmpty() const { return m_count == 0; }
    POSITION GetHeadPosition() const { return m_head; }
    POSITION GetTailPosition() const { return m_tail; }
    // The head or tail of an empty list, or a null position, throws CInvalidArgException.
    TYPE& GetHead() { return At(m_head)->data; }
    TYPE& GetTail() { return At(m_tail)->data; }
    const TYPE& GetHead() const { return At(m_head)->data; }
    const TYPE& GetTail() const { return At(m_tail)->data; }
    TYPE& GetNext(POSITION& pos) {
        Node* n = At(pos);
        pos = n->next;
        return n->data;
    }
    TYPE& GetPrev(POSITION& pos) {
        Node* n = At(pos);
        pos = n->prev;
        return n->data;
    }
    TYPE& GetAt(POSITION pos) { return At(pos)->data; }
    void SetAt(POSITION pos, ARG_TYPE v) { At(pos)->data = v; }

    POSITION AddHead(ARG_TYPE v) { return InsertBefore(m_head, v); }
    POSITION AddTail(ARG_TYPE v) { return InsertAfter(m_tail, v); }
    POSITION InsertBefore(POSITION pos, ARG_TYPE v) {
        Node* at = (Node*)pos;
        Node* n = new Node;
        n->data = v;
        if (!at) {
            n->next = m_head;
            if (m_head) m_head->prev = n;
            m_head = n;
            if (!m_tail) m_tail = n;
        } else {
            n->next = at;
            n->prev = at->prev;
            if (at->prev) at->prev->next = n; else m_head = n;
            at->prev = n;
        }
        ++m_count;
        return n;
    }
    POSITION InsertAfter(POSITION pos, ARG_TYPE v) {
        Node* at = (Node*)pos;
        if (!at) {
            Node* n = new Node;
            n->data = v;
            n->prev = m_tail;
            if (m_tail) m_tail->next = n;
            m_tail = n;
            if (!m_head) m_head = n;
            ++m_count;
            return n;
        }
        if (!at->next) {
            Node* n = new Node;
            n->data = v;
            n->prev = at;
            at->next = n;
            m_tail = n;
            ++m_count;
            return n;
        }
        return InsertBefore(at->next, v);
    }
    TYPE RemoveHead() {
        TYPE v = At(m_head)->data;
        RemoveAt(m_head);
        return v;
    }
    TYPE RemoveTail() {
        TYPE v = At(m_tail)->data;
        RemoveAt(m_tail);
        return v;
    }
    void RemoveAt(POSITION pos) {
        Node* n = At(pos);
        if (n->prev) n->prev->next = n->next; else m_head = n->next;
        if (n->next) n->next->prev = n->prev; else m_tail = n->prev;
        delete n;
        --m_count;
    }
    void RemoveAll() {
        while (m_head) RemoveAt(m_head);
    }
    POSITION Find(ARG_TYPE v, POSITION after = nullptr) const {
        Node* n = after ? ((Node*)after)->next : m_head;
        for (; n; n = n->next) {
            if (n->data == v) return n;
        }
        return nullptr;
    }
    POSITION FindIndex(INT_PTR index) const {
        if (index < 0) return nullptr;
        Node* n = m_head;
        while (n && index-- > 0) n = n->next;
        return index < 0 || !n ? n : nullptr;
    }

private:
    static Node* At(POSITION pos) {
        if (!pos) AfxThrowInvalidArgException();
        return (Node*)pos;
    }
    Node* m_head = nullptr;
    Node* m_tail = nullptr;
    INT_PTR m_count = 0;
};

class CObList : public CList<CObject*, CObject*> {};
class CPtrList : public CList<void*, void*> {};
class CStringList : public CList<CString, const CString&> {};

// Ordered map (iteration order is the key order, which keeps results repeatable).
template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
class CMap : public CObject {
public:
    INT_PTR GetCount() const { return (INT_PTR)m_m.size(); }
    INT_PTR GetSize() const { return (INT_PTR)m_m.size(); }
    bool IsEmpty() const { return m_m.empty(); }
    bool Lookup(ARG_KEY key, VALUE& value) const {
        auto it = m_m.find(key);
        if (it == m_m.end()) return false;
        value = it->second;
        return true;
    }
    VALUE& operator[](ARG_KEY key) { return m_m[KEY(key)]; }
    void SetAt(ARG_KEY key, ARG_VALUE value) { m_m[key] = value; }
    bool RemoveKey(ARG_KEY key) { return m_m.erase(key) > 0; }
    void RemoveAll() { m_m.clear(); }
    void InitHashTable(UINT, bool = true) {}

    // Walking in the framework's way: pos = GetStartPosition(); while (pos) GetNextAssoc(pos, k, v);
    // A position stays valid until its entry is removed.
    POSITION GetStartPosition() const { return m_m.empty() ? nullptr : ToPos(&*m_m.begin()); }
    void GetNextAssoc(POSITION& pos, KEY& key, VALUE& value) const {
        const Entry* e = FromPos(pos);
        key = e->first;
        value = e->second;
        auto it = m_m.find(e->first);
        ++it;
        pos = it == m_m.end() ? nullptr : ToPos(&*it);
    }

    typename std::map<KEY, VALUE>::iterator begin() { return m_m.begin(); }
    typename std::map<KEY, VALUE>::iterator end() { return m_m.end(); }
    typename std::map<KEY, VALUE>::const_iterator begin() const { return m_m.begin(); }
    typename std::map<KEY, VALUE>::const_iterator end() const { return m_m.end(); }

private:
    typedef typename std::map<KEY, VALUE>::value_type Entry;
    static POSITION ToPos(const Entry* e) { return (POSITION) const_cast<Entry*>(e); }
    static const Entry* FromPos(POSITION pos) { return (const Entry*)pos; }
    std::map<KEY, VALUE> m_m;
};

class CMapStringToString : public CMap<CString, const char*, CString, const char*> {};
class CMapStringToPtr : public CMap<CString, const char*, void*, void*> {};
class CMapStringToOb : public CMap<CString, const char*, CObject*, CObject*> {};
class CMapWordToPtr : public CMap<WORD, WORD, void*, void*> {};
class CMapPtrToPtr : public CMap<void*, void*, void*, void*> {};
