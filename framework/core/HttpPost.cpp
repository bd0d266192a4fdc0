/*
 * Sends one POST and gathers the reply body into a string. HttpPost resets the reply and sets the
 * options, then Perform runs the exchange, during which CollectBody appends to reply.body and
 * AskKeepGoing may break it off. The curl handle keeps plain pointers to the request body, the
 * reply and the asked pair, so they must stay in place until Perform returns.
 */
#include "core/HttpPost.h"

#include "core/CurlCommon.h"

#include <utility>

namespace {

size_t CollectBody(char* data, size_t size, size_t count, void* user) {
    ((std::string*)user)->append(data, size * count);
    return size * count;
}

int AskKeepGoing(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto& t = *(std::pair<const HttpPostRequest*, HttpPostReply*>*)user;
    if (t.first->keepGoing && !t.first->keepGoing()) {
        t.second->aborted = true;
        return 1;
    }
    return 0;
}

}  // namespace

bool HttpPost(const HttpPostRequest& request, HttpPostReply& reply) {
    reply = HttpPostReply();
    CCurlExchange exchange(request.url, request.connectTimeoutMs, request.totalTimeoutMs);
    CURL* curl = exchange.Handle();
    std::pair<const HttpPostRequest*, HttpPostReply*> asked{&request, &reply};
    for (const std::string& h : request.headers) exchange.AddHeader(h.c_str());
    // The whole body goes at once, without waiting for a "100 Continue".
    exchange.AddHeader("Expect:");
    if (curl) {
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        // A null body becomes an empty string, since libcurl given null here would turn to its
        // read callback for the data.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body ? request.body : "");
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, (curl_off_t)request.bodySize);
        if (!request.userAgent.empty()) curl_easy_setopt(curl, CURLOPT_USERAGENT, request.userAgent.c_str());
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, CollectBody);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply.body);
        if (request.keepGoing) {
            curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
            curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, AskKeepGoing);
            curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &asked);
        }
    }
    reply.errorCode = (int)exchange.Perform(reply.status, reply.error);
    if (reply.errorCode != CURLE_OK) return false;
    // A 404 or 500 gives true as well, so the caller has to judge the status.
    return reply.status != 0;
}
