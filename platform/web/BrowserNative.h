#pragma once
// The browser's device bridge: the desktop's language and country answers, and the network
// as the page sees it (navigator.onLine at start, then its online and offline events). Only
// the browser build has this file.
#include "platform/desktop/DesktopNative.h"

class BrowserNative : public DesktopNative {
  public:
    BrowserNative();
    ~BrowserNative() override;
    void Init() override;
    // A report from the page.
    void OnPageNetwork(bool online) { SetNetwork(online); }
    // The bridge in use, if it is this one.
    static BrowserNative* current();
};
