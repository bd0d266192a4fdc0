// What every page of the common-processing host shares: the host and its case, F1 to F8 handed to
// the host, Enter and Escape closing nothing.
#pragma once

#include <initializer_list>
#include <vector>

#include "gui/Dialog.h"
#include "workflows/menu/WorkflowMenu.h"

class CCust;
class CMenuCommon;

class CCommonPage : public CDialog, public IWorkflowPage {
public:
    CCommonPage(UINT idd, CMenuCommon* host);
    // Stores the page into the case before the host lets it go (a tab change, the menu's store).
    virtual void StoreBeforeLeaving() {}

    CMenuCommon* m_pHost;
    CCust* m_pCust = nullptr;

protected:
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* msg) override;
    void OnOK() override {}
    void OnCancel() override {}
    afx_msg void OnKeyDown(UINT key, UINT, UINT);
    // Whether the workflow menu shows the case read-only.
    bool IsReadOnly() const;
    DECLARE_MESSAGE_MAP()
};

// Hides the controls of a template that only receive commands (hidden buttons, page areas).
void HideControls(CWnd* dlg, std::initializer_list<int> ids);
// Controls that keep their distance to the bottom (and, for those anchored right, the right) edge of
// a page that grows: what stands below a growing list stays below it.
class CEdgeAnchors {
public:
    // Takes the controls' places as the template gives them (call from OnInitDialog).
    void Add(CWnd* page, std::initializer_list<int> ids, bool right);
    // Moves them by the page's growth since then.
    void Move(CWnd* page, int dW, int dH) const;

private:
    struct Anchor {
        int id;
        int left, top, width, height;
        bool right;
    };
    std::vector<Anchor> m_anchors;
};
// Enables or disables controls together.
void EnableControls(CWnd* dlg, std::initializer_list<int> ids, bool enable);
// Puts the stored button captions of dialog dialogId on the page's buttons.
void RefreshButtonCaptionsOf(CWnd* page, int dialogId);
// F1 to F8 as a key-down message.
bool IsWorkflowFunctionKey(const MSG* msg);
