#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace fnd {

// The attributes of one start tag, valid during the callback only.
class XmlAttributes {
public:
    explicit XmlAttributes(const char** pairs) : m_pairs(pairs) {}
    std::optional<std::string_view> value(std::string_view name) const;

private:
    const char** m_pairs;
};

class XmlParserDelegate {
public:
    virtual ~XmlParserDelegate() = default;
    virtual void didStartElement(std::string_view /*name*/, const XmlAttributes& /*attributes*/) {}
    virtual void didEndElement(std::string_view /*name*/) {}
    // Character data in runs as the parser meets it; one text may come in several runs.
    virtual void foundCharacters(std::string_view /*text*/) {}
    virtual void parseErrorOccurred(std::string_view /*message*/) {}
};

// An event parser over one in-memory document (expat), text delivered as UTF-8. Namespaces are
// not processed and no external entity is loaded; a document that declares entities is refused
// (they serve no notice and are the way to blow up memory). A document declaring a GB encoding
// is converted to UTF-8 first.
class XmlParser {
public:
    explicit XmlParser(std::string_view data) : m_data(data) {}

    void setDelegate(XmlParserDelegate* delegate) { m_delegate = delegate; }
    // False on malformed input; the events before the fault have been delivered.
    bool parse();
    // From inside a callback: no further events, parse() returns false.
    void abortParsing() { m_aborted = true; }
    const std::string& error() const { return m_error; }

private:
    std::string_view m_data;
    XmlParserDelegate* m_delegate { nullptr };
    bool m_aborted { false };
    std::string m_error;
};

} // namespace fnd
