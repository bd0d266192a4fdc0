// CMoney: a 64-bit yen amount; 8 bytes on disk, low word first, no version byte.
#pragma once

#include "core/Archive.h"
#include "core/Object.h"

class CMoney : public CObject {
    DECLARE_SERIAL(CMoney)
public:
    CMoney() = default;
    explicit CMoney(LONGLONG v) : amount(v) {}
    CMoney(const CMoney& o) : CObject(), amount(o.amount) {}
    CMoney& operator=(const CMoney& o) {
        amount = o.amount;
        return *this;
    }
    void CopyFrom(const CMoney& o) { amount = o.amount; }
    void Serialize(CArchive& ar) override {
        if (ar.IsStoring()) {
            ar << amount;
        } else {
            ar >> amount;
        }
    }

    LONGLONG amount = 0;
};
