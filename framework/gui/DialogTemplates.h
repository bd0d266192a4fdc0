// The register of dialog templates beyond one template per id: keyed templates where two dialogs
// carry one id, and the record of ids registered twice. Templates are registered from the
// registrars the program calls at start, never from static initialisers (the linker drops an
// object file nothing else refers to, and its templates with it).
#pragma once

#include <utility>
#include <vector>

#include "gui/Dialog.h"

// Registers tpl under its id and key (a registration through AfxRegisterDialogTemplate has the
// empty key). A second registration of one id and key replaces the first, is recorded as a fault
// and returns false.
bool AfxRegisterDialogTemplate(const CDialogTemplate& tpl, const char* key);
const CDialogTemplate* AfxFindDialogTemplate(UINT id, const char* key);
// The dialog opens the template of its id under key (call it in the dialog's constructor).
void AfxSetDialogTemplateKey(CDialog* dialog, const char* key);
// "id" or "id/key" of every registration that replaced an earlier one, in order.
std::vector<CString> AfxDoubleDialogTemplates();
// Every registered template's id and key.
std::vector<std::pair<UINT, CString>> AfxRegisteredDialogTemplates();
