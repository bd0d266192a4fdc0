// A mail message with a tree of MIME parts, each written into the body by the content agent that
// the process-wide registry holds for the part's content kind.
#pragma once

#include <list>
#include <mutex>

#include "online/MailMessage.h"

class CMIMEContentAgent;

class CMIMEMessage : public CMailMessage {
    DECLARE_DYNAMIC(CMIMEMessage)
public:
    enum ContentKind {
        TEXT_PLAIN = 0,
        APPLICATION_OCTETSTREAM = 1,
        APPLICATION_OCTETSTREAM_CID = 2,
        TEXT_HTML = 3,
        MULTIPART_MIXED = 1000,
        MULTIPART_ALTERNATIVE = 1001,
        MULTIPART_RELATED = 1002,
    };

    class CMIMEPart {
    public:
        CMIMEPart(const char* content, int contentKind, int encoding)
            : m_nEncoding(encoding), m_nContentKind(contentKind), m_strContent(content) {}
        // Children still held (a message destroyed before it was formatted) go with their parent.
        ~CMIMEPart();
        CMIMEPart(const CMIMEPart&) = delete;
        CMIMEPart& operator=(const CMIMEPart&) = delete;

        int m_nEncoding;
        int m_nContentKind;
        CString m_strParameters;
        CString m_strContent;
        std::list<CMIMEPart*> m_listChildren;
    };

    // The registry of content agents. The agents of every kind are registered once, when the first
    // message is made; the registry owns them until the program ends.
    class CMIMETypeManager {
    public:
        static CMIMETypeManager& Instance();
        ~CMIMETypeManager();
        void RegisterAgent(CMIMEContentAgent* agent);
        CMIMEContentAgent* FindAgent(int kind);

    private:
        CMIMETypeManager() = default;
        std::mutex m_lock;
        std::list<CMIMEContentAgent*> m_listAgents;
    };

    CMIMEMessage();
    ~CMIMEMessage() override;

    // Adds a part below the root, which becomes a multipart/mixed container when there is none yet.
    // parameters: the part's (an attachment named apart from its file: that name, the encoding
    // saying so).
    void AddPart(const char* content, int contentKind, int encoding, const char* parameters = "");

    void PrepareHeader() override;
    void PrepareBody() override;
    void EndHeader() override;

    CMIMEPart* m_pRootPart = nullptr;
    int m_bFirstContainer = 1;
};

class CMIMEContentAgent {
public:
    explicit CMIMEContentAgent(int kind) : m_nAgentKind(kind) {}
    virtual ~CMIMEContentAgent() = default;
    virtual int AppendPart(CMIMEMessage::CMIMEPart* part, CMIMEMessage* message);
    virtual int AppendContent(const CString& content, const CString& parameters, int encoding,
                              CStringAppender& body, CMIMEMessage* message);

    CMIMEMessage* m_pMessage = nullptr;
    int m_nAgentKind;
};

class CMIMEContainer : public CMIMEContentAgent {
public:
    CMIMEContainer(int kind, int lineLength) : CMIMEContentAgent(kind), m_nKind(kind), m_nLineLength(lineLength) {}
    int AppendPart(CMIMEMessage::CMIMEPart* part, CMIMEMessage* message) override;
    virtual CString GetContentTypeString();
    virtual CString BuildSubHeader(const CString& content, const CString& parameters, int encoding);

    // The boundary of the containers at the current nesting level ("_0_VELTO__Mailer__Part_Boundary_" at the top).
    static CString Boundary();

    int m_nKind;
    int m_nLineLength;
};
