// The application services with the common helpers' own formatters in place of the model's plain
// defaults. The application's services derive from this class.
#pragma once

#include "model/AppServices.h"

class CCommonAppServices : public CAppServices {
public:
    CString FormatDateTime(LONGLONG moment, bool dateOnly) override;
};
