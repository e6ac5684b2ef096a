/*
 * Pairs each request method with a parse method of the same name: the first packs a few fields and
 * sends them with tag kind 0, the second takes in the reply. Replies made of fields are read into
 * locals and the reader is tested before members change, so a truncated one leaves the earlier
 * content. The home-page text and the scrolling notice are taken as raw bytes without that test.
 * The advert and the check value of the interface texts also go to disk, after the members in
 * memory have been set.
 */
#include "Market/DataProvider/DataEngine.h"

#include "Core/Log.h"
#include "Foundation/PropertyList.h"
#include "Market/DataProvider/EngineLimits.h"
#include "Market/DataProvider/MarketCommands.h"
#include "Market/DataProvider/MarketWire.h"
#include "Util/SavedFiles.h"
#include "Util/Util.h"

#include <algorithm>
#include <cstring>

// Content shown outside any one security: index quotes, the start-up image advert ("ad.ad"),
// scrolling texts, the home-page text, the scrolling notice, the bulletin, prompt texts, the
// login id and the user-interface texts with their check value.

using fnd::plist::Value;
using marketwire::Request;

namespace {

using marketcmd::kIndex;
using marketcmd::kImageAd;
using marketcmd::kScrollText;
using marketcmd::kHomePage;
using marketcmd::kScrollWml;
using marketcmd::kPopBulletin;
using marketcmd::kPromptText;
using marketcmd::kLoginId;
using marketcmd::kUITextInfo;

// What the fixed buffers of these texts held, less their terminator.
constexpr size_t kIndexNameBytes = 255;
// Shared by the bulletin, the prompt texts and the interface text.
constexpr size_t kStartupNoticeBytes = 2047;
constexpr size_t kMobileBytes = 255;
constexpr size_t kScrollTextBytes = 999;

// name, decimals, last, previous close, turnover
constexpr size_t kIndexRowMin = 2 + 1 + 12;


} // namespace

void DataEngine::requestIndex()
{
    Request r;
    r.send(*this, kIndex, 0);
}

void DataEngine::requestImageAd()
{
    Request r;
    // The id of the advert held goes to the server; -1 is sent as 0.
    r.i32(imageid == -1 ? 0 : imageid);
    r.send(*this, kImageAd, 0);
}

void DataEngine::requestScrollText()
{
    Request r;
    r.u8(1);
    r.send(*this, kScrollText, 0);
}

void DataEngine::requestHomePage(int value)
{
    Request r;
    // The low byte alone is sent, so 258 goes out as 2.
    r.u8(uint8_t(value & 0xFF));
    r.send(*this, kHomePage, 0);
}

void DataEngine::requestScrollWml()
{
    Request r;
    r.send(*this, kScrollWml, 0);
}

void DataEngine::requestPopBulletin(int32_t id)
{
    Request r;
    r.i32(id);
    r.send(*this, kPopBulletin, 0);
}

void DataEngine::requestPromptText()
{
    Request r;
    r.send(*this, kPromptText, 0);
}

void DataEngine::requestLoginId(int kind, const char* name)
{
    Request r;
    r.u8(uint8_t(kind));
    r.str(name);
    r.send(*this, kLoginId, 0);
}

void DataEngine::requestUITextInfo(int textKind, int crcText)
{
    Request r;
    r.u16(uint16_t(textKind));
    // Keeps the low 16 bits, which undoes the sign parseUITextInfo gives the value: a check value
    // of 65000 is held as -536 and goes out as 65000 again.
    r.u16(uint16_t(crcText));
    r.send(*this, kUITextInfo, 0);
}

void DataEngine::parseIndex(const uint8_t* payload, int length)
{
    fnd::ByteReader r(payload, marketwire::available(length));
    const int16_t n = r.i16();
    // The check has to come before the count sizes the vector: a negative count cast to size_t
    // would ask for an enormous allocation.
    if (!marketwire::countFits(r, n, kIndexRowMin)) {
        base::log::system("--忽略指数: 个数%d--", n);
        return;
    }
    std::vector<IndexItem> rows(static_cast<size_t>(n));
    for (IndexItem& row : rows) {
        row.indexname = marketwire::text(r, kIndexNameBytes);
        row.bit = r.i8();
        row.price = r.i32();
        row.closeprice = r.i32();
        row.amount = r.i32();
    }
    // One test after the loop is enough, because a failed read leaves the reader failed; the rows
    // filled so far are dropped with the local vector.
    if (!r.ok()) {
        base::log::system("--忽略指数: 残缺--");
        return;
    }
    indexlist = std::move(rows);
    base::log::system("--解析指数--");
}

void DataEngine::parseImageAd(const uint8_t* payload, int length)
{
    base::log::system("--解析图片广告--");
    fnd::ByteReader r(payload, marketwire::available(length));
    const int32_t id = r.i32();
    const int16_t size = r.i16();
    // Ids below 1 and the id already held end here, before the length is judged, so the current
    // image and its saved copy stay.
    if (!r.ok() || id < 1 || id == imageid)
        return;
    // A length that is negative or runs past the payload is a broken advert: nothing changes.
    if (size < 0 || size_t(size) > r.remaining()) {
        base::log::system("--忽略图片广告: 长度%d--", size);
        return;
    }
    std::string_view bytes = r.take(size_t(size));
    // The id is taken before the image is decoded, so an advert that cannot be decoded is not
    // tried again when the same id arrives.
    imageid = id;
    login_image_data.assign(bytes.begin(), bytes.end());
    login_image = gfx::Image::fromBytes(login_image_data.data(), login_image_data.size());
    // Bytes that give no image stay in memory but are not written to the file.
    if (login_image.isNull())
        return;
    // The file holds an array whose order matters to its reader: the id first, the image bytes
    // second.
    Value::Array items;
    items.emplace_back(int64_t(id));
    items.emplace_back(Value::Bytes(login_image_data));
    const std::string path = SavedFiles::path(SavedFileId::ImageAd);
    // A copy of the server's, made again when lost: written by the save writer, never here, and
    // waited for as a change is; not tried again.
    if (path.empty())
        return;
    // The array is moved into the closure, so the write does not depend on this method's locals;
    // the closure returns a copy of it.
    m_saveWriter.write(path, [advert = Value(std::move(items))](int&) { return advert; });
    m_saveWriter.settle(kSaveWait);
}

void DataEngine::parseScrollText(const uint8_t* payload, int length)
{
    fnd::ByteReader r(payload, marketwire::available(length));
    const int16_t n = r.i16();
    if (!marketwire::countFits(r, n, 3)) {
        base::log::system("--忽略滚动文本: 个数%d--", n);
        return;
    }
    std::vector<ScrollTextItem> rows(static_cast<size_t>(n));
    for (ScrollTextItem& row : rows) {
        row.scroll_type = r.i8();
        row.text = marketwire::text(r, kScrollTextBytes);
    }
    if (!r.ok()) {
        base::log::system("--忽略滚动文本: 残缺--");
        return;
    }
    // Rows are added behind those already held, whereas the index and prompt lists are replaced,
    // so a second answer makes this list longer.
    scrolltext.insert(scrolltext.end(), std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
    base::log::system("--取滚动文本--");
}

void DataEngine::parseHomePage(const uint8_t* payload, int length)
{
    // Cleared before the payload is looked at, so an empty answer leaves an empty text and not the
    // previous one.
    std::memset(homepagetext, 0, sizeof homepagetext);
    if (!payload || length <= 0)
        return;
    // The whole payload is the text, with no length in front, so its size comes from the packet.
    std::string_view text(reinterpret_cast<const char*>(payload), size_t(length));
    fnd::safeCopy(homepagetext, text, fnd::Charset::UTF8);
    base::log::system("--请求首页资讯--");
}

void DataEngine::parseScrollWml(const uint8_t* payload, int length)
{
    // Replaces the previous notice with the payload's bytes as they came; nothing in them is
    // interpreted here.
    scrolldata.assign(payload, payload + marketwire::available(length));
    base::log::system("--解析滚动wml数据--");
}

void DataEngine::parsePopBulletin(const uint8_t* payload, int length)
{
    fnd::ByteReader r(payload, marketwire::available(length));
    const int32_t id = r.i32();
    std::string text = marketwire::text(r, kStartupNoticeBytes);
    if (!r.ok()) {
        base::log::system("--忽略弹出公告数据--");
        return;
    }
    bultn_newid = id;
    bultn_data = std::move(text);
    base::log::system("--解析弹出公告数据--");
}

void DataEngine::parsePromptText(const uint8_t* payload, int length)
{
    fnd::ByteReader r(payload, marketwire::available(length));
    const int16_t n = r.i16();
    if (!marketwire::countFits(r, n, 3)) {
        base::log::system("--忽略提示文字信息: 个数%d--", n);
        return;
    }
    std::vector<PromptTextItem> rows(static_cast<size_t>(n));
    for (PromptTextItem& row : rows) {
        row.prmpt_infoid = r.i8();
        row.prmpt_data = marketwire::text(r, kStartupNoticeBytes);
    }
    if (!r.ok()) {
        base::log::system("--忽略提示文字信息: 残缺--");
        return;
    }
    // Set together with the list, so the count and the number of rows held agree.
    prmpt_infonum = n;
    prompttextlist = std::move(rows);
    base::log::system("--解析提示文字信息--");
}

void DataEngine::parseLoginId(const uint8_t* payload, int length)
{
    fnd::ByteReader r(payload, marketwire::available(length));
    std::string mobile = marketwire::text(r, kMobileBytes);
    const int32_t id = r.i32();
    if (!r.ok()) {
        base::log::system("--忽略取用户登录id--");
        return;
    }
    // The number and the id change together or not at all, since both were read before the test
    // above.
    mobileno = std::move(mobile);
    login_userid = id;
    base::log::system("--解析取用户登录id--");
}

void DataEngine::parseUITextInfo(const uint8_t* payload, int length)
{
    fnd::ByteReader r(payload, marketwire::available(length));
    const int16_t crc = r.i16();
    std::string text = marketwire::text(r, kStartupNoticeBytes);
    if (!r.ok()) {
        base::log::system("--忽略UI界面文字信息--");
        return;
    }
    base::log::system("--请求UI界面文字信息--");
    // Memory is updated first, so the new text and check value are in use even when the file step
    // below is left early or fails.
    nCrcText = crc;
    uiTextString = std::move(text);

    const std::string path = SavedFiles::path(SavedFileId::UserInfo);
    if (path.empty())
        return;
    // The saved dictionary is read, given one changed key and written back, which keeps its other
    // entries. When no dictionary can be read, nothing is written, so this method does not start a
    // new file.
    Value info = savedFileContent(path);
    if (!info.dict())
        return;
    info.set("UI_CRC", Value(int64_t(crc)));
    if (!writeSaved(path, info))
        base::log::system("--保存UI界面文字CRC到plist文件失败--");
}
