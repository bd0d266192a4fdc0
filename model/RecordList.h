// A list of records owned by the record that holds it: a typed array of pointers over CObArray.
// Clearing the list deletes its elements; null slots (left by a failed read) are skipped.
#pragma once

#include <type_traits>
#include <utility>
#include <vector>

#include "core/Archive.h"
#include "core/Collections.h"
#include "core/File.h"
#include "core/Object.h"

// Reads or writes the fields in layout order, by the archive's direction; an embedded record
// moves in its own form.
template <class T>
void SerializeField(CArchive& ar, T& v) {
    if constexpr (std::is_base_of_v<CObject, T>) {
        v.Serialize(ar);
    } else if (ar.IsStoring()) {
        ar << v;
    } else {
        ar >> v;
    }
}

template <class... T>
void SerializeFields(CArchive& ar, T&... fields) {
    (SerializeField(ar, fields), ...);
}

// True when the record would be stored exactly as a fresh one: it still holds its defaults.
// Storing may raise a record's version byte, hence the cast.
template <class T>
bool IsDefaultRecord(const T& rec) {
    auto stored = [](const T& r) {
        CMemFile f;
        CArchive ar(&f, CArchive::store);
        const_cast<T&>(r).Serialize(ar);
        ar.Close();
        return f.Data();
    };
    T fresh;
    return stored(rec) == stored(fresh);
}

template <class T>
class CRecList : public CTypedPtrArray<CObArray, T*> {
public:
    CRecList() = default;
    CRecList(const CRecList&) = delete;
    CRecList& operator=(const CRecList&) = delete;
    ~CRecList() override { DeleteAll(); }

    void DeleteAll() {
        for (INT_PTR i = 0; i < this->GetSize(); ++i) delete this->GetAt(i);
        this->RemoveAll();
    }

    // Deletes element i and removes its slot.
    void DeleteAt(INT_PTR i) {
        delete this->GetAt(i);
        this->RemoveAt(i);
    }

    // int32 count, then each record in its own form. Loading first deletes what the list holds;
    // the count is bounded by maxCount and by the bytes left (minElementSize bytes per record).
    void SerializeList(CArchive& ar, int maxCount = 0x7FFFFFFF, int minElementSize = 1) {
        if (ar.IsStoring()) {
            ar << (int)this->GetSize();
            for (INT_PTR i = 0; i < this->GetSize(); ++i) this->GetAt(i)->Serialize(ar);
        } else {
            DeleteAll();
            int n = ar.ReadCount(maxCount, minElementSize);
            for (int i = 0; i < n; ++i) {
                T* rec = new T;
                this->Add(rec);  // owned before reading, so a failed read frees it with the list
                rec->Serialize(ar);
            }
        }
    }

    // Deep copy through each element's CopyFrom.
    void CopyFrom(const CRecList& src) {
        if (&src == this) return;
        DeleteAll();
        for (INT_PTR i = 0; i < src.GetSize(); ++i) {
            T* rec = new T;
            if (src.GetAt(i)) rec->CopyFrom(*src.GetAt(i));
            this->Add(rec);
        }
    }

    // Takes src's records as they are (no copies); src is left empty.
    void MoveFrom(CRecList& src) {
        if (&src == this) return;
        DeleteAll();
        this->SetSize(src.GetSize());
        for (INT_PTR i = 0; i < src.GetSize(); ++i) this->SetAt(i, src.GetAt(i));
        src.RemoveAll();
    }
};

// One field of a record given the value of another's: copied from a record that is kept, moved
// (lists handed over, texts taken) from one about to be thrown away.
template <class T>
void AssignField(T& to, const T& from) {
    if constexpr (requires { to.CopyFrom(from); })
        to.CopyFrom(from);
    else
        to = from;
}
template <class T>
void AssignField(T& to, T& from) {
    if constexpr (requires { to.MoveFrom(from); })
        to.MoveFrom(from);
    else if constexpr (requires { to.CopyFrom(from); })
        to.CopyFrom(from);
    else
        to = std::move(from);
}
