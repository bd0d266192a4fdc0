// Registering new debtors from a CSV file: the columns are found by their header texts, and every
// data row becomes a new case in its own new debtor file. Existing debtors are never changed.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "core/AfxTypes.h"
#include "core/String.h"
#include "common/ImportReport.h"
#include "model/Cust.h"

class CDebtorCsvImport {
public:
    // The case fields a column can fill.
    enum Role {
        roleNumber, roleCounter, roleAcceptedOn, roleStaff, roleReading, roleName, roleFormerName, roleBirthday, roleSex,
        roleMobile, roleHomeTel, rolePostcode, roleAddress, roleEMail, roleAttention, roleRemarks, roleCount
    };
    // Only the first columns of the header and of each row are looked at.
    static constexpr int kColumns = 20;

    // New cases go into dataFolder; the first id is now (seconds), later ones count on from there.
    CDebtorCsvImport(const CString& dataFolder, LONGLONG now);

    // Fills the column map from the header line (blanks inside the header texts do not count);
    // true when the name column was found.
    bool ParseDebtorCsvHeader(const char* line);
    // Registers the row as a new case: false when a quoted field is still open at the row's end
    // (the caller joins the next line and calls again), true otherwise, also when the case could
    // not be saved (its name then joins notSaved, and the row refused).
    bool ImportDebtorCsvRow(const char* row);
    // The one message after the import: the debtors registered, then the rows refused.
    CString Report() const;

    // The column of each role, -1 when the header has none.
    int columns[roleCount];
    // The cases registered and saved, in row order.
    std::vector<std::unique_ptr<CCust>> registered;
    // Names of the rows whose debtor file could not be written.
    CStringArray notSaved;
    // The rows not registered, by the line they begin on: a file that could not be written, a quote
    // left open at the end of the file.
    std::vector<CImportRefusedLine> refused;
    // The line the row being registered begins on (set by ImportDebtorCsvText).
    int rowLine = 0;
    // Told before each line after the header (done of total lines): the work's progress.
    std::function<void(int done, int total)> step;

private:
    CString m_data;
    LONGLONG m_now;
    DWORD m_nextId;
};

enum class DebtorCsvResult {
    imported,
    cannotOpen,     // "ﾌｧｲﾙが開けません"
    noMemory,       // "ﾒﾓﾘｰが足りなくて処理できません"
    unknownHeader,  // "データ構造がわからないため、インポートできません" (also for a file without a line)
};

// The lines of the text: the header, then rows up to the first empty line; rows without a comma are
// passed over; a row whose quoted field runs over line ends takes the following lines with it.
DebtorCsvResult ImportDebtorCsvText(const CString& text, CDebtorCsvImport& import);
// The same for a file, read whole while others may only read it.
DebtorCsvResult ImportDebtorCsvFile(const char* path, CDebtorCsvImport& import);
