/*
 * Gives the web view tests a delegate that turns its callbacks into lines of text, and a helper
 * that builds requests. A test sets decide or onFinish where it needs other behaviour, drives the
 * view, and compares the lines from take() with the sequence it expects. The lines stand in the
 * order of the calls, so order is tested along with content.
 */
#pragma once

#include "UI/WebView.h"

#include <functional>
#include <string>
#include <vector>

namespace webtest {

// Writes down every delegate call as a line ("should link http://…", "start", "finish",
// "fail NSURLErrorDomain -999") and answers shouldStart by decide (everything by default).
struct Recorder : ui::WebViewDelegate {
    std::vector<std::string> calls;
    std::function<bool(const std::string& url, ui::WebViewNavigationType type)> decide;
    std::function<void(ui::WebView&)> onFinish;

    static const char* name(ui::WebViewNavigationType type)
    {
        switch (type) {
        case ui::WebViewNavigationType::LinkClicked: return "link";
        case ui::WebViewNavigationType::FormSubmitted: return "form";
        case ui::WebViewNavigationType::BackForward: return "backforward";
        case ui::WebViewNavigationType::Reload: return "reload";
        case ui::WebViewNavigationType::FormResubmitted: return "resubmit";
        case ui::WebViewNavigationType::Other: return "other";
        }
        return "?";
    }

    bool shouldStartLoadWithRequest(ui::WebView&, const fnd::UrlRequest& request, ui::WebViewNavigationType type) override
    {
        // Written before decide is consulted, so refused addresses are recorded as well.
        calls.push_back(std::string("should ") + name(type) + " " + request.url);
        return !decide || decide(request.url, type);
    }
    void webViewDidStartLoad(ui::WebView&) override { calls.push_back("start"); }
    void webViewDidFinishLoad(ui::WebView& webView) override
    {
        // The line is stored before the hook runs, because the hook may remove the view; webView
        // is not touched afterwards.
        calls.push_back("finish");
        if (onFinish)
            onFinish(webView);
    }
    void didFailLoadWithError(ui::WebView&, const ui::WebError& error) override
    {
        calls.push_back("fail " + error.domain + " " + std::to_string(error.code));
    }

    std::vector<std::string> take()
    {
        std::vector<std::string> out;
        // The swap leaves calls empty, so the next take() returns just what came since.
        out.swap(calls);
        return out;
    }
};

inline fnd::UrlRequest pageRequest(const std::string& url, double timeout = 60)
{
    fnd::UrlRequest request;
    request.url = url;
    request.timeout = timeout;
    request.cachePolicy = 0;
    return request;
}

} // namespace webtest
