// Resource and command ids of the main program.
#pragma once

#define IDR_MAINFRAME 128
#define ID_VIEW_NEWDEBTOR 32790
#define ID_MEMO_LIST 32815
#define ID_BATCH 32816
#define ID_SEARCH 32817
#define ID_ALERT_LIST 32818
#define ID_BACKUP 32819
#define ID_COURT_DATES 32828
#define ID_RELOAD_LIST 32853
#define ID_SHOW_ALL 32892
#define ID_SHOW_UNPROCESSED 32893
#define ID_REDRAW_LIST 32895
