// The template catalogue of the maker's web server: the progress window of a fetch (dialog 443),
// the list of downloadable documents (dialog 444), the download of a missing definition file, and
// the document search that adds a document to a button (dialog 245).
#pragma once

#include <vector>

#include "controls/FlxGrid.h"
#include "documents/engine/DefinitionFile.h"
#include "gui/Controls.h"
#include "gui/Dialog.h"
#include "gui/LongWork.h"

class CDocumentSession;

class CConnectShorui : public CDialog {
public:
    enum { IDD = 443, IDC_STOP = 1164 };
    // stopped: set by 中止, Esc and a Yes to the close box's question.
    CConnectShorui(CWnd* owner, bool& stopped);
    BOOL Create();

protected:
    afx_msg void OnStop();
    void OnCancel() override { OnStop(); }
    void OnOK() override {}
    void PostNcDestroy() override { delete this; }
    DECLARE_MESSAGE_MAP()
    CWnd* m_owner;
    bool& m_stopped;
};

// The catalogue fetch's window, shown while files are fetched and closed however the fetch ends; the
// fetch runs as long work (gui/LongWork.h): its owner and the program take no other command. Its
// 中止 stops the fetch: what had not wholly arrived is written nowhere.
class CCatalogueProgress {
public:
    explicit CCatalogueProgress(CWnd* owner);
    ~CCatalogueProgress();
    CCatalogueProgress(const CCatalogueProgress&) = delete;
    CCatalogueProgress& operator=(const CCatalogueProgress&) = delete;
    // Lets waiting events through (the window's 中止 among them); false once the fetch is stopped.
    bool GoOn();
    bool Stopped() const { return m_stopped; }
    // Before anything fetched is written: a 中止 clicked while the last piece was checked (no
    // piece came after it to ask) is taken now. False when stopped.
    bool LastLook();

private:
    CLongWork m_work;
    bool m_stopped = false;
    long long m_lastPumpMs = -1;
    CConnectShorui* m_window;
};

class CDownloadable : public CDialog {
public:
    enum { IDD = 444, IDC_LIST = 1075, IDC_SCREEN = 1654, IDC_BUTTON = 1655 };
    CDownloadable(CDocumentSession& session, CWnd* parent = nullptr);
    ~CDownloadable() override;

    std::vector<CKouho*> m_arrItems;  // owned
    int m_nSelected = 0;
    std::vector<UINT> m_arrSelected;
    CString m_strScreenFilter, m_strButtonFilter;
    CFlxGrid m_grid;
    CComboBox m_comboScreen, m_comboButton;

    // Whether a catalogue row passes the screen and button filters.
    bool IsShown(const CKouho& row) const;
    int RowToItem(int row) const;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void FillList();
    afx_msg void OnScreenCloseUp();
    afx_msg void OnButtonCloseUp();
    afx_msg void OnRowDoubleClick(NMHDR* hdr, LRESULT* result);
    DECLARE_MESSAGE_MAP()
    CDocumentSession& m_session;
};

// The screens of the catalogue with their buttons.
struct CCatalogueScreen {
    const char* screen;
    std::vector<const char*> buttons;
};
const std::vector<CCatalogueScreen>& CatalogueScreens();

// Fetches the catalogue into OTHER\shorui.csv and reads it; false after the message.
bool FetchCatalogue(CDocumentSession& session, CWnd* owner, std::vector<CKouho*>& rows);
// Downloads the chosen rows into the template folder, in order, stopping at the first failure
// (after its message) or when progress is stopped (silently). Each file is written only once it
// arrived verified, and whole; after a stop nothing more is written.
bool DownloadCatalogueFiles(CDocumentSession& session, const std::vector<CKouho*>& rows,
                            const std::vector<UINT>& chosen, CCatalogueProgress* progress = nullptr);
// The engine's question for a missing definition file answered Yes: the catalogue rows of its
// assignment's screen and button to choose from; true when all chosen files arrived and the
// packages were installed.
bool DownloadDocumentList(CDocumentSession& session, const CString& definitionFile);

class CSearchDoc : public CDialog {
public:
    enum { IDD = 245, IDC_LIST = 1075, IDC_DOWNLOAD = 1438, IDC_NAMED = 1435 };
    CSearchDoc(CDocumentSession& session, CWnd* parent = nullptr);

    CString m_screen, m_titles, m_patterns;
    std::vector<CDocCandidate> m_candidates;
    CString m_resultFile, m_resultName, m_resultText;
    // The assignment the choice made (null until then).
    const CGenItem* m_resultItem = nullptr;
    BYTE m_resultFlags = 0;
    CListBox m_list;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void FillList();
    void Choose(const CDocCandidate& c);
    afx_msg void OnDownload();
    afx_msg void OnNamed();
    DECLARE_MESSAGE_MAP()
    CDocumentSession& m_session;
};
