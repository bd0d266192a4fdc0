/*
 * Turns a tree of parts into the body text of a mail. The first message constructed fills the
 * process-wide registry with the agents; PrepareBody then looks up the agent of the root part, and
 * containers look up those of their children in turn, so nesting is handled by recursion. The
 * output gathers in the message's m_body. EndHeader leaves the header block open because the root
 * part's own header lines come first in the body, so header and body must be sent back to back.
 */
#include "online/MIMEMessage.h"

#include "online/AppOctetStream.h"
#include "online/TextPlain.h"

IMPLEMENT_DYNAMIC(CMIMEMessage, CMailMessage)

namespace {

const char kBoundaryText[] = "_VELTO__Mailer__Part_Boundary_";
// Raised by one while a container writes its children, so nested containers differ.
char g_boundaryLevel = '0';

void EnsureLineEnd(CStringAppender& body) {
    if (!body.EndsWithCrLf()) body.Append("\r\n");
}

}  // namespace

CMIMEMessage::CMIMEPart::~CMIMEPart() {
    for (CMIMEPart* child : m_listChildren) delete child;
}

CMIMEMessage::CMIMETypeManager& CMIMEMessage::CMIMETypeManager::Instance() {
    static CMIMETypeManager manager;
    return manager;
}

CMIMEMessage::CMIMETypeManager::~CMIMETypeManager() {
    for (CMIMEContentAgent* agent : m_listAgents) delete agent;
}

void CMIMEMessage::CMIMETypeManager::RegisterAgent(CMIMEContentAgent* agent) {
    std::lock_guard<std::mutex> hold(m_lock);
    m_listAgents.push_back(agent);
}

// The agent stays owned by the registry, so the caller must not delete it. A kind without an agent
// gives null.
CMIMEContentAgent* CMIMEMessage::CMIMETypeManager::FindAgent(int kind) {
    std::lock_guard<std::mutex> hold(m_lock);
    for (CMIMEContentAgent* agent : m_listAgents)
        if (agent->m_nAgentKind == kind) return agent;
    return nullptr;
}

CMIMEMessage::CMIMEMessage() {
    static std::once_flag registered;
    const int lineLength = m_nLineLength;
    // call_once also makes other threads wait until the registration is complete, so no message is
    // formatted against a half-filled registry.
    std::call_once(registered, [lineLength] {
        CMIMETypeManager& m = CMIMETypeManager::Instance();
        m.RegisterAgent(new CTextPlain(TEXT_PLAIN, lineLength));
        m.RegisterAgent(new CAppOctetStream(APPLICATION_OCTETSTREAM));
        m.RegisterAgent(new CAppOctetStream(APPLICATION_OCTETSTREAM_CID));
        m.RegisterAgent(new CTextPlain(TEXT_HTML, lineLength));
        m.RegisterAgent(new CMIMEContainer(MULTIPART_MIXED, lineLength));
        m.RegisterAgent(new CMIMEContainer(MULTIPART_RELATED, lineLength));
        m.RegisterAgent(new CMIMEContainer(MULTIPART_ALTERNATIVE, lineLength));
    });
}

CMIMEMessage::~CMIMEMessage() { delete m_pRootPart; }

void CMIMEMessage::AddPart(const char* content, int contentKind, int encoding, const char* parameters) {
    if (!m_pRootPart) m_pRootPart = new CMIMEPart("", MULTIPART_MIXED, 0);
    auto* part = new CMIMEPart(content, contentKind, encoding);
    part->m_strParameters = parameters ? parameters : "";
    m_pRootPart->m_listChildren.push_back(part);
}

void CMIMEMessage::PrepareHeader() {
    CMailMessage::PrepareHeader();
    // The root part writes its own Content-Type (and transfer encoding) right after this line, so
    // the header block holds exactly one of each.
    AddHeaderLine("MIME-Version: 1.0");
}

// The base class would add the blank line that ends a header block, which would cut off the root
// part's Content-Type.
void CMIMEMessage::EndHeader() {}

void CMIMEMessage::PrepareBody() {
    // The plain text is copied into a part of its own before m_body is emptied for the output. It
    // goes in front of the parts already added; without them it becomes the root itself and the
    // mail has no multipart wrapper.
    if (!m_body.IsEmpty()) {
        CMIMEPart* text = new CMIMEPart(m_body.GetText(), TEXT_PLAIN, 1);
        if (m_pRootPart)
            m_pRootPart->m_listChildren.push_front(text);
        else
            m_pRootPart = text;
    }
    m_body.Empty();
    if (m_pRootPart) {
        if (CMIMEContentAgent* agent = CMIMETypeManager::Instance().FindAgent(m_pRootPart->m_nContentKind)) {
            NotifyStage(1, 0);
            agent->AppendPart(m_pRootPart, this);
        }
    }
    EnsureLineEnd(m_body);
}

int CMIMEContentAgent::AppendPart(CMIMEMessage::CMIMEPart* part, CMIMEMessage* message) {
    return AppendContent(part->m_strContent, part->m_strParameters, part->m_nEncoding, message->m_body, message);
}

int CMIMEContentAgent::AppendContent(const CString&, const CString&, int, CStringAppender&, CMIMEMessage*) {
    return 0;
}

// The level character is read at the time of the call: "_0_..." at the top, "_1_..." for a
// container inside it. The header, separators and end line of one container agree because
// g_boundaryLevel is back at the same value whenever they are built.
CString CMIMEContainer::Boundary() { return CString('_') + g_boundaryLevel + kBoundaryText; }

CString CMIMEContainer::GetContentTypeString() {
    switch (m_nKind) {
    case CMIMEMessage::MULTIPART_MIXED: return "multipart/mixed";
    case CMIMEMessage::MULTIPART_ALTERNATIVE: return "multipart/alternative";
    case CMIMEMessage::MULTIPART_RELATED: return "multipart/related";
    default: return "multipart/UNKNOWN";
    }
}

CString CMIMEContainer::BuildSubHeader(const CString&, const CString& parameters, int) {
    return CString::Printf("Content-Type: %s;%s\r\n\tboundary=%s\r\n\r\n", GetContentTypeString().GetString(),
                           parameters.GetString(), Boundary().GetString());
}

int CMIMEContainer::AppendPart(CMIMEMessage::CMIMEPart* part, CMIMEMessage* message) {
    m_pMessage = message;
    CStringAppender& body = message->m_body;
    body.Append(BuildSubHeader(part->m_strContent, part->m_strParameters, part->m_nEncoding));
    if (message->m_bFirstContainer) {
        body.Append("This is a multi-part message in MIME format.\r\n\r\n");
        message->m_bFirstContainer = 0;
    }
    // Writing consumes the tree: a child leaves the list before it is deleted, so the parent's
    // destructor cannot delete it again. A child whose kind has no agent is dropped without a
    // separator.
    while (!part->m_listChildren.empty()) {
        CMIMEMessage::CMIMEPart* child = part->m_listChildren.front();
        part->m_listChildren.pop_front();
        if (CMIMEContentAgent* agent = CMIMEMessage::CMIMETypeManager::Instance().FindAgent(child->m_nContentKind)) {
            EnsureLineEnd(body);
            body.Append("\r\n--" + Boundary() + "\r\n");
            message->NotifyStage(1, 0);
            ++g_boundaryLevel;
            agent->AppendPart(child, message);
            --g_boundaryLevel;
        }
        delete child;
    }
    EnsureLineEnd(body);
    body.Append("--" + Boundary() + "--\r\n");
    return 1;
}
