/*
 * Runs expat over a whole in-memory document and passes its events to a delegate, turning a
 * failure into a message or an exception. parse() settles the encoding, builds a Session on its
 * stack and gives it to expat as user data; the C callbacks cast it back and go through its guard.
 * Aborts and exceptions both end in XML_StopParser, so parse() asks the Session why expat stopped
 * before it asks expat.
 */
#include "Foundation/XmlParser.h"

#include "Foundation/Text.h"

#include <cstring>
#include <exception>
#include <expat.h>

namespace fnd {

namespace {

struct Session {
    XML_Parser parser;
    XmlParserDelegate* delegate;
    // Refers to the XmlParser's own flag, so abortParsing() called inside an event is seen as soon
    // as that event returns.
    bool& aborted;
    std::string refusal;
    // What a callback threw (no memory for a text, the delegate's or the refusal's): nothing is
    // thrown through the parser, it stops and the exception goes on once the parser is freed.
    std::exception_ptr thrown {};

    bool stopIfAborted()
    {
        if (aborted || thrown)
            XML_StopParser(parser, XML_FALSE);
        return aborted || thrown;
    }

    // Every callback's work runs under this guard.
    template <class Work>
    void guard(Work&& work)
    {
        try {
            work();
        } catch (...) {
            thrown = std::current_exception();
        }
        stopIfAborted();
    }

    // Checks before the event as well as after it: expat may still make a few callbacks after
    // XML_StopParser, such as the end of an empty element stopped at its start.
    template <class Event>
    void deliver(Event&& event)
    {
        if (stopIfAborted() || !delegate)
            return;
        guard([&] { event(*delegate); });
    }
};

void onStart(void* user, const XML_Char* name, const XML_Char** attributes)
{
    static_cast<Session*>(user)->deliver(
        [&](XmlParserDelegate& d) { d.didStartElement(name, XmlAttributes(attributes)); });
}

void onEnd(void* user, const XML_Char* name)
{
    static_cast<Session*>(user)->deliver([&](XmlParserDelegate& d) { d.didEndElement(name); });
}

void onText(void* user, const XML_Char* text, int length)
{
    static_cast<Session*>(user)->deliver([&](XmlParserDelegate& d) {
        if (length > 0)
            d.foundCharacters(std::string_view(text, size_t(length)));
    });
}

void onEntityDeclaration(void* user, const XML_Char*, int, const XML_Char*, int, const XML_Char*,
                         const XML_Char*, const XML_Char*, const XML_Char*)
{
    auto* s = static_cast<Session*>(user);
    s->guard([s] { s->refusal = "entity declarations are not accepted"; });
    if (!s->thrown)
        XML_StopParser(s->parser, XML_FALSE);
}

// The encoding named in the XML declaration, lower-cased; empty when none is named.
std::string declaredEncoding(std::string_view data)
{
    if (!data.starts_with("<?xml"))
        return {};
    // Without a closing ?> the whole text is searched. Either kind of quote works, so
    // encoding='GBK' gives gbk.
    std::string_view declaration = data.substr(0, data.find("?>"));
    size_t at = declaration.find("encoding");
    if (at == std::string_view::npos)
        return {};
    size_t quote = declaration.find_first_of("\"'", at);
    if (quote == std::string_view::npos)
        return {};
    size_t close = declaration.find(declaration[quote], quote + 1);
    if (close == std::string_view::npos)
        return {};
    std::string name(declaration.substr(quote + 1, close - quote - 1));
    for (char& ch : name)
        if (ch >= 'A' && ch <= 'Z')
            ch = char(ch - 'A' + 'a');
    return name;
}

} // namespace

std::optional<std::string_view> XmlAttributes::value(std::string_view name) const
{
    // expat's array alternates names and values and ends with a null pointer.
    for (const char** p = m_pairs; p && p[0] && p[1]; p += 2)
        if (name == p[0])
            return std::string_view(p[1]);
    return std::nullopt;
}

bool XmlParser::parse()
{
    // An abort asked for before parse() is forgotten here.
    m_aborted = false;
    m_error.clear();
    std::string converted;
    std::string_view data = m_data;
    std::string encoding = declaredEncoding(data);
    bool gb = encoding == "gb2312" || encoding == "gbk" || encoding == "gb18030";
    if (gb) {
        converted = gb18030ToUtf8(data);
        data = converted;
    }
    // Measured after the conversion, which can change the length, because XML_Parse takes its
    // length as an int.
    if (data.size() > size_t(INT32_MAX)) {
        m_error = "document too large";
        return false;
    }

    // The override wins over the (now wrong) GB declaration.
    XML_Parser parser = XML_ParserCreate(gb ? "UTF-8" : nullptr);
    if (!parser) {
        m_error = "out of memory";
        return false;
    }
    Session session { parser, m_delegate, m_aborted, {}, {} };
    XML_SetUserData(parser, &session);
    XML_SetElementHandler(parser, onStart, onEnd);
    XML_SetCharacterDataHandler(parser, onText);
    XML_SetEntityDeclHandler(parser, onEntityDeclaration);
    XML_SetParamEntityParsing(parser, XML_PARAM_ENTITY_PARSING_NEVER);

    bool ok = XML_Parse(parser, data.data(), int(data.size()), XML_TRUE) == XML_STATUS_OK;
    // The parser is freed before the rethrow, since nothing further up holds it.
    if (session.thrown) {
        XML_ParserFree(parser);
        std::rethrow_exception(session.thrown);
    }
    // The refusal goes first: expat itself would report just a generic abort for a parser stopped
    // by a callback.
    if (!session.refusal.empty())
        m_error = session.refusal;
    else if (m_aborted)
        m_error = "aborted";
    else if (!ok)
        m_error = std::string(XML_ErrorString(XML_GetErrorCode(parser))) + " at line "
            + std::to_string(XML_GetCurrentLineNumber(parser));
    XML_ParserFree(parser);
    ok = ok && m_error.empty();
    // An abort is the delegate's own doing, so it is not reported back to it.
    if (!ok && !m_aborted && m_delegate)
        m_delegate->parseErrorOccurred(m_error);
    return ok;
}

} // namespace fnd
