// The option pages. Most only map controls to record fields (their tables are in OptionPages.cpp);
// the few with buttons or rules of their own add them here.
#pragma once

#include "app/options/OptionDlg.h"

class COptionDir : public CFieldPage {
public:
    enum { IDD = 151 };
    COptionDir();
    // An emptied schedule folder is refused: the schedule would be written into the folder the
    // program happens to run in. So is a data or settings folder whose list cannot be opened.
    bool CheckValues() override;

protected:
    bool OnPageClick(int id) override;
    void AfterLoad() override;
};

class COptionAtena : public CFieldPage {
public:
    enum { IDD = 153 };
    COptionAtena();
};

class COptionSupport : public CFieldPage {
public:
    enum { IDD = 152 };
    COptionSupport();

protected:
    bool OnPageClick(int id) override;
    void AfterLoad() override;
};

class COptionPref : public CFieldPage {
public:
    enum { IDD = 409, IDC_PREFS = 1075 };
    COptionPref();
    static const std::vector<CString>& Prefectures();
};

class COptionEtc : public CFieldPage {
public:
    enum { IDD = 150 };
    COptionEtc();
};

class COptionVeltoView : public CFieldPage {
public:
    enum { IDD = 445, IDC_COLUMNS = 1894 };
    COptionVeltoView();
};

class COptionBio : public CFieldPage {
public:
    enum { IDD = 416 };
    COptionBio();

protected:
    bool OnPageClick(int id) override;
    void AfterLoad() override;
    void AfterChange() override;
};

class COptionToDo : public CFieldPage {
public:
    enum { IDD = 440 };
    COptionToDo();

protected:
    BOOL OnInitDialog() override;
};

class COptionIkkatsu : public CFieldPage {
public:
    enum { IDD = 384 };
    COptionIkkatsu();
};

class COptionExpenseSamples : public CFieldPage {
public:
    enum { IDD = 464 };
    COptionExpenseSamples();
    bool CheckValues() override;
};

class COptionRecalc : public CFieldPage {
public:
    enum { IDD = 154 };
    COptionRecalc();

protected:
    void AfterChange() override;
};

class COptionCalc : public CFieldPage {
public:
    enum { IDD = 155 };
    COptionCalc();
};

class COptionDemand : public CFieldPage {
public:
    enum { IDD = 156 };
    COptionDemand();
};

class COptionFee : public CFieldPage {
public:
    enum { IDD = 157 };
    COptionFee();

protected:
    bool OnPageClick(int id) override;
    void AfterLoad() override;
};

class COptionRescheKind : public CFieldPage {
public:
    enum { IDD = 449 };
    COptionRescheKind();
};

class COptionSpend : public CFieldPage {
public:
    enum { IDD = 158 };
    COptionSpend();
};

class COptionCust : public CFieldPage {
public:
    enum { IDD = 492 };
    COptionCust();
};

class COptionWakaiOther : public CFieldPage {
public:
    enum { IDD = 494 };
    COptionWakaiOther();
};
