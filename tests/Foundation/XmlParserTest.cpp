#include "Foundation/XmlParser.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <new>
#include <string>

namespace {

// Writes the events as one line of text: "<tlt t=1>" "[text]" "</tlt>" "!error".
class Recorder : public fnd::XmlParserDelegate {
public:
    void didStartElement(std::string_view name, const fnd::XmlAttributes& attributes) override
    {
        log += "<" + std::string(name);
        for (const char* key : { "t", "s", "c" })
            if (auto value = attributes.value(key))
                log += " " + std::string(key) + "=" + std::string(*value);
        log += ">";
        if (name == stopAt)
            parser->abortParsing();
    }
    void didEndElement(std::string_view name) override { log += "</" + std::string(name) + ">"; }
    void foundCharacters(std::string_view text) override { log += "[" + std::string(text) + "]"; }
    void parseErrorOccurred(std::string_view) override { log += "!error"; }

    std::string log;
    std::string stopAt;
    fnd::XmlParser* parser { nullptr };
};

std::string run(std::string_view document, bool* ok = nullptr, std::string stopAt = {})
{
    fnd::XmlParser parser(document);
    Recorder recorder;
    recorder.stopAt = std::move(stopAt);
    recorder.parser = &parser;
    parser.setDelegate(&recorder);
    bool result = parser.parse();
    if (ok)
        *ok = result;
    return recorder.log;
}

} // namespace

TEST(XmlParser, NoticeDocumentEvents)
{
    bool ok = false;
    EXPECT_EQ(run("<?xml version=\"1.0\" encoding=\"UTF-8\"?><wml><tlt t=\"1\" s=\"2\" c=\"FF0000\">欢迎&amp;光临</tlt>"
                  "<tlt c=\"00FF00\">第二条</tlt></wml>",
                  &ok),
              "<wml><tlt t=1 s=2 c=FF0000>[欢迎][&][光临]</tlt><tlt c=00FF00>[第二条]</tlt></wml>");
    EXPECT_TRUE(ok);
}

TEST(XmlParser, GbDeclaredDocumentArrivesAsUtf8)
{
    // "上证" in GB18030 bytes.
    EXPECT_EQ(run("<?xml version=\"1.0\" encoding=\"GB2312\"?><wml><tlt>\xC9\xCF\xD6\xA4</tlt></wml>"),
              "<wml><tlt>[上证]</tlt></wml>");
}

TEST(XmlParser, MalformedDocumentKeepsEarlierEventsAndReportsTheFault)
{
    struct Case {
        const char* document;
        const char* events;
    };
    const Case cases[] = {
        { "<wml><tlt>one</tlt><tlt>two", "<wml><tlt>[one]</tlt><tlt>[two]!error" },
        { "<wml><tlt>one</wml>", "<wml><tlt>[one]!error" },
        { "", "!error" },
        { "not xml", "!error" },
        { "<wml>\xff\xfe</wml>", "<wml>!error" },
    };
    for (const Case& c : cases) {
        bool ok = true;
        EXPECT_EQ(run(c.document, &ok), c.events) << c.document;
        EXPECT_FALSE(ok) << c.document;
    }
}

TEST(XmlParser, EntityDeclarationsAndExternalFilesAreRefused)
{
    const char* laughs = "<?xml version=\"1.0\"?><!DOCTYPE wml [<!ENTITY a \"aaaaaaaaaa\">"
                         "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">]><wml>&b;</wml>";
    const char* external = "<?xml version=\"1.0\"?><!DOCTYPE wml [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>"
                           "<wml>&x;</wml>";
    for (const char* document : { laughs, external }) {
        bool ok = true;
        std::string events = run(document, &ok);
        EXPECT_FALSE(ok);
        EXPECT_EQ(events, "!error") << document;
    }
    bool ok = false;
    EXPECT_EQ(run("<!DOCTYPE wml SYSTEM \"http://127.0.0.1:1/wml.dtd\"><wml>x</wml>", &ok), "<wml>[x]</wml>")
        << "an external DTD is not fetched";
    EXPECT_TRUE(ok);
}

TEST(XmlParser, AbortStopsTheEvents)
{
    bool ok = true;
    EXPECT_EQ(run("<wml><tlt>a</tlt><stop/><tlt>b</tlt></wml>", &ok, "stop"), "<wml><tlt>[a]</tlt><stop>");
    EXPECT_FALSE(ok);
}

// Memory a delegate cannot have (thrown in any of its events) is not thrown through the parser:
// the events stop there, the parser is freed (the leak check would see it), and parse() throws it
// on; no error is reported, as nothing was wrong with the document.
TEST(XmlParser, ADelegatesWantOfMemoryStopsTheEventsAndComesOutOfParse)
{
    class Failing : public Recorder {
    public:
        explicit Failing(std::string event) : m_event(std::move(event)) {}
        void didStartElement(std::string_view name, const fnd::XmlAttributes& attributes) override
        {
            failAt("<" + std::string(name));
            Recorder::didStartElement(name, attributes);
        }
        void didEndElement(std::string_view name) override
        {
            failAt("</" + std::string(name));
            Recorder::didEndElement(name);
        }
        void foundCharacters(std::string_view text) override
        {
            failAt("[" + std::string(text));
            Recorder::foundCharacters(text);
        }

    private:
        void failAt(const std::string& event) const
        {
            if (event == m_event)
                throw std::bad_alloc();
        }
        std::string m_event;
    };
    const struct {
        const char* event;
        const char* before;
    } cases[] = {
        { "<tlt", "<wml>" },
        { "[b", "<wml><tlt>[a]</tlt><tlt>" },
        { "</wml", "<wml><tlt>[a]</tlt><tlt>[b]</tlt>" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.event);
        fnd::XmlParser parser("<wml><tlt>a</tlt><tlt>b</tlt></wml>");
        Failing delegate(c.event);
        parser.setDelegate(&delegate);
        EXPECT_THROW(parser.parse(), std::bad_alloc);
        EXPECT_EQ(delegate.log, c.before);
    }
}

namespace {

// While set, operator new fails on this thread, as a memory limit makes the next allocation fail.
thread_local bool newFails = false;

} // namespace

void* operator new(std::size_t size)
{
    using Plain = void* (*)(std::size_t);
    static const Plain real = reinterpret_cast<Plain>(::dlsym(RTLD_NEXT, "_Znwm"));
    if (newFails)
        throw std::bad_alloc();
    return real(size);
}

// No memory for the refusal of a document that declares entities: made under the callbacks'
// guard, the want of memory is not thrown through the parser; it stops, is freed, and parse()
// throws the want on. With memory the same document is refused as ever.
TEST(XmlParser, WantOfMemoryForTheRefusalComesOutOfParse)
{
    const char* document = "<!DOCTYPE wml [<!ENTITY a \"aaaaaaaaaa\">]><wml>&a;</wml>";
    fnd::XmlParser parser(document);
    Recorder recorder;
    parser.setDelegate(&recorder);
    bool threw = false;
    newFails = true;
    try {
        parser.parse();
    } catch (const std::bad_alloc&) {
        threw = true;
    }
    newFails = false;
    EXPECT_TRUE(threw);
    EXPECT_EQ(recorder.log, "") << "no event, and no error: nothing was wrong with the document";

    bool ok = true;
    EXPECT_EQ(run(document, &ok), "!error");
    EXPECT_FALSE(ok);
    EXPECT_EQ(parser.parse(), false);
    EXPECT_EQ(parser.error(), "entity declarations are not accepted");
}
