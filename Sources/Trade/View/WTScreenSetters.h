#pragma once

#include <string>

// The presets a trade screen takes from its callers before it is shown (codes, kinds, list
// types). A screen overrides the ones it takes; the rest ignore the value.
class WTScreenSetters {
public:
    virtual ~WTScreenSetters() = default;
    // EntrustBuy (21), EntrustSell (22), EntrustSellJump (43), TransferInquiry (63).
    virtual void setCode(const std::string& code) { (void)code; }
    // TransferEntrust (60): order kind 1 to 6; QJLCController (67): -1 or a fund company code.
    virtual void setListType(int type) { (void)type; }
    // TransferEntrust (60), MarketInquirySubController (64).
    virtual void setGpcode(const std::string& code) { (void)code; }
    virtual void setGpcodeType(const std::string& type) { (void)type; }
    // TransferEntrust (60), MarketInquiryMenu (62).
    virtual void setSeatCode(const std::string& code) { (void)code; }
    virtual void setPromiseCode(const std::string& code) { (void)code; }
    // MarketInquiryMenu (62).
    virtual void setSecuritiesCode(const std::string& code) { (void)code; }
    virtual void setType(const std::string& type) { (void)type; }
    virtual void setType2(const std::string& type) { (void)type; }
};
