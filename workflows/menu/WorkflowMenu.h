// The contract between the workflow menu (dialog 187, in the program) and the workflow hosts it shows:
// each host is a child dialog of the menu that shows one tab page of a workflow at a time. Hosts live
// in their subsystem's folder and register a factory here; the menu builds whatever is registered and
// falls back to its own placeholder for a workflow nobody registered.
#pragma once

#include <functional>
#include <memory>

#include "gui/Dialog.h"

class CCust;

// What a host reads from, and hands to, the menu that owns it.
class IWorkflowMenu {
public:
    virtual ~IWorkflowMenu() = default;
    // The open case; borrowed, valid while the menu runs (the caller holds its lock).
    virtual CCust* GetCase() const = 0;
    virtual bool IsReadOnly() const = 0;
    // True only while the menu creates its first page.
    virtual bool IsInitialising() const = 0;
    // The caller's request to open at a given workflow and tab (the tab is honoured for the first page only).
    virtual bool HasOpenAtRequest() const = 0;
    virtual int OpenAtTab() const = 0;
    // F1 to F8 pressed anywhere in a host or page: the menu's key handling (help, workflow switch).
    // Returns TRUE when the key was consumed.
    virtual BOOL HandleFunctionKey(MSG* msg) = 0;
    // The menu's window (the parent of every host).
    virtual CWnd* MenuWindow() = 0;
    // A page changed the case's claims or stored its debtor name: the menu re-checks what depends on
    // them (which workflows can be chosen).
    virtual void CaseChanged() {}
};

// A page of a host that keeps itself while a field holds what the case cannot store. A page is a
// CDialog that also implements this.
class IWorkflowPage {
public:
    virtual ~IWorkflowPage() = default;
    // Asked before the page is left by any way out (a tab change, a workflow switch, the menu's or the
    // program's close): false after the page refused the field in its box with one message and kept
    // the text; whoever was leaving stays on the page.
    virtual bool CanLeave() { return true; }
};

// Whether page (of any host) may be left: true for none, for one not created and for a page that
// keeps nothing.
bool PageCanLeave(CWnd* page);

// What the menu asks of a host. A host is a CDialog that also implements this.
class IWorkflowHost {
public:
    virtual ~IWorkflowHost() = default;
    // Whether the current page may be left; the way out (tab, workflow, close) stops when not.
    virtual bool CanLeavePage() { return PageCanLeave(CurrentPage()); }
    // Stores the current tab page into the case without destroying it; nothing without a page.
    virtual void SaveActivePage() = 0;
    // The current tab index and its page (null when none exists).
    virtual int CurrentTab() const = 0;
    virtual CDialog* CurrentPage() const = 0;
};

// Builds the (not yet created) host dialog of one workflow; the menu then creates its window from the
// workflow's host dialog id as a modeless child of the menu window.
using WorkflowHostFactory = std::function<std::unique_ptr<CDialog>(IWorkflowMenu& menu)>;

// Workflows 0 to 6; a later registration replaces an earlier one.
void RegisterWorkflowHost(int workflow, WorkflowHostFactory factory);
// The registered factory, or an empty function.
WorkflowHostFactory FindWorkflowHost(int workflow);
