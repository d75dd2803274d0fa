#pragma once
// One HTTP GET over libcurl: the proxy from the environment, the system's
// certificates (CURL_CA_BUNDLE names another file), connect and low-speed
// limits. Redirects are followed only to https addresses, at most five, and
// the caller's extra headers go to the first address alone, never along a
// redirect.
#include <cstddef>
#include <cstdint>

struct net_request {
    const char *url;
    const char *user_agent;
    const char *const *headers; // "Name: value" lines for the first address
    int32_t n_headers;
    // The body of a 200 answer, piece by piece: 1 to go on, 0 to stop.
    int (*body)(void *user, const uint8_t *data, size_t n);
    // The announced length of a 200 answer, before its first piece.
    void (*length)(void *user, int64_t len);
    void *user;
};

enum {
    NET_OK = 0,   // status 200, the whole body handed over
    NET_STATUS,   // another status (in status)
    NET_REDIRECT, // a redirect to an address that is not https (in where), or too many
    NET_STOPPED,  // the body callback stopped the transfer
    NET_FAILED,   // no connection, a broken transfer (error holds the code)
    NET_BAD_URL,
};

struct net_result {
    int32_t code;
    long status;
    long error;
    char where[1024]; // the address of the last request (the refused one for NET_REDIRECT)
};

int net_get(const net_request *req, net_result *res);
