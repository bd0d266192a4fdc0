// The postal-code directory: PostCode.IDX (prefectures and municipalities) and its ".dat" file
// (the towns of each municipality), read only. Address to code, code to address and the address
// candidates of the popups.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "core/Archive.h"
#include "core/File.h"
#include "core/Object.h"
#include "core/String.h"

// One prefecture: its municipalities are entries first .. first + count - 1.
class CIndex1 : public CObject {
public:
    void Serialize(CArchive& ar) override;  // name, count, first
    CString name;
    WORD first = 0;
    WORD count = 0;
};

// One municipality: count town records from byte offset of the data file.
class CIndex2 : public CObject {
public:
    void Serialize(CArchive& ar) override;  // name, offset, count
    CString name;
    int offset = 0;
    WORD count = 0;
};

class CHeader : public CObject {
public:
    static constexpr int kPrefectures = 47;
    static constexpr int kMunicipalities = 3400;
    void Serialize(CArchive& ar) override;
    WORD used = 0;
    std::array<CIndex1, kPrefectures> prefectures;
    std::array<CIndex2, kMunicipalities> municipalities;
};

// One town: name (may be empty or a range), note without its parentheses, seven-digit code.
class CDetail : public CObject {
public:
    void Serialize(CArchive& ar) override;  // town, note, code
    CString town;
    CString note;
    CString code;
};

// Chome, banchi, go of an address; 0 when not given.
struct CNumAddress {
    int first = 0;
    int second = 0;
    int third = 0;
};

class CPostCodeDirectory {
public:
    static constexpr int kMaxTowns = 2000;
    // Asks the user for a file when one is missing (filter, default extension); empty: cancelled.
    using ChooseFileFn = std::function<CString(const char* filter, const char* defaultExt)>;

    CPostCodeDirectory();
    ~CPostCodeDirectory();
    CPostCodeDirectory(const CPostCodeDirectory&) = delete;
    CPostCodeDirectory& operator=(const CPostCodeDirectory&) = delete;

    ChooseFileFn chooseFile;

    // Opens the directory of the OTHER folder once per run.
    void EnsureOpen();
    // 1 when both files are open and the index is loaded.
    int Open(const char* path);
    bool HasIndex() const { return m_header.used != 0; }
    bool HasData() const { return m_data != nullptr; }
    // Reads the towns of municipality j into the town slots; false (reported once) when the data
    // file cannot give them.
    bool LoadDetails(int j, int* count = nullptr);
    const CHeader& Header() const { return m_header; }
    const CDetail& Town(int i) const { return m_towns[(size_t)i]; }

    // Address to code: queryAddress in; resultPrefCity, resultCode out (resultCode "123-4567").
    int FindPostCode();
    CString queryAddress;
    CString resultPrefCity;
    CString resultCode;

    // Prefixes address with its prefecture when exactly one municipality of the index begins it.
    int AddPrefecture(CString& address, CString& prefecture);
    // Code ("1000001" or "100-0001") to address; empty when unknown.
    CString FindAddress(const char* code);
    // Candidates for the next part of a typed address, comma-separated.
    CString ListAddressCandidates(const char* text);
    // The prefecture names offered for an empty text.
    static const char* PrefectureCandidates();

    // Postal-prefix table entry: "prefecture+municipality|..." for a three-digit prefix.
    CString PrefixEntry(int prefix) const;

    static CString ToFullWidth(CString& s);
    static CString FormatCode(const char* code);
    static int Match(const char* text, const char* pattern);
    static int IsNumber(const char* s);
    static int ParseNumber(const char* s);

    // The note interpreter: whether the address satisfies the note (may set the default code).
    int MatchNote(const CString& note, const CString& address, const CString& code);
    // The chome, banchi and go of an address.
    static CNumAddress ReadAddressNumbers(const CString& address);

private:
    int FindPrefectureEntry(const CString& text) const;
    int FindMunicipalityEntry(int pref, const CString& text) const;
    int PrefectureOf(int municipality) const;
    bool CheckHeader(ULONGLONG dataLength) const;
    void BuildPrefixTable();
    void ReportReadError(const CException& e);

    CHeader m_header;
    std::vector<CDetail> m_towns;
    CFile m_dataFile;
    std::unique_ptr<CArchive> m_data;
    CString m_indexPath;
    CString m_defaultCode;
    int m_building = 0;
    int m_opened = 0;
    bool m_readErrorShown = false;
    std::vector<CString> m_prefixes;
};
