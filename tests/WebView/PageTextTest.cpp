// Addresses made from text, links resolved against a page, and pages reduced to readable blocks.
#include "Foundation/Text.h"
#include "Foundation/Url.h"
#include "Foundation/UrlEscape.h"
#include "UI/HtmlDocument.h"
#include "UI/HtmlLayout.h"

#include <gtest/gtest.h>

using namespace ui;

// Each row is raw text and its escaped form. Bytes outside ASCII are escaped one by one, so a
// three-byte character becomes three escapes.
TEST(UrlFromText, PercentEscapesWhatMayNotStandInAUrl)
{
    struct Case {
        const char* text;
        const char* url;
    };
    const Case cases[] = {
        { "http://news.test/wap/html/1/f/hjnc.html", "http://news.test/wap/html/1/f/hjnc.html" },
        { "http://a.test/s?q=a b", "http://a.test/s?q=a%20b" },
        { "http://a.test/资讯", "http://a.test/%E8%B5%84%E8%AE%AF" },
        // An escape already made stays; a "%" that starts none is escaped itself.
        { "http://a.test/x?u=%E4%b8&p=100%", "http://a.test/x?u=%E4%b8&p=100%25" },
        { "%zz", "%25zz" },
        { "100%4", "100%254" },
        { "a\"<>b", "a%22%3C%3Eb" },
        { "{}|\\^`", "%7B%7D%7C%5C%5E%60" },
        { "\t\n\x7f", "%09%0A%7F" },
        // The reserved delimiters and the unreserved marks stay.
        { ":/?#[]@!$&'()*+,;=", ":/?#[]@!$&'()*+,;=" },
        { "AZaz09-._~", "AZaz09-._~" },
        { "http://h.test/27/?u=张三&m=-1&p=ab", "http://h.test/27/?u=%E5%BC%A0%E4%B8%89&m=-1&p=ab" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fnd::percentEscape(c.text), c.url) << c.text;
        // Escaping must not change what the text means. Both sides are unescaped, because a row
        // may already hold escapes: "%E4%b8" passes through as it is, while the "%" of "100%"
        // becomes "%25" and comes back as "%".
        EXPECT_EQ(fnd::percentUnescape(fnd::percentEscape(c.text)), fnd::percentUnescape(c.text)) << c.text;
    }
    // The length is given because a plain literal would end at the zero byte and test only "a".
    EXPECT_EQ(fnd::percentEscape(std::string("a\0b", 3)), "a%00b");
}

// Empty text gives an empty optional instead of an empty address, so callers must check before
// they use the result.
TEST(UrlFromText, EmptyTextGivesNoUrl)
{
    EXPECT_FALSE(fnd::urlFromText(""));
    EXPECT_EQ(fnd::urlFromText("http://a.test/新闻").value_or(""), "http://a.test/%E6%96%B0%E9%97%BB");
}

TEST(Url, ResolvesLinksAgainstThePage)
{
    const std::string base = "http://news.test/wap/html/1/list.html?p=1";
    struct Case {
        const char* ref;
        const char* url;
    };
    // Relative paths start from the directory "/wap/html/1/", so "../2/x.html" drops the "1".
    // Going up further than there are directories stops at the root. "?p=2" replaces the query but
    // keeps the file, "#top" keeps both, and blanks around a link are dropped.
    const Case cases[] = {
        { "item.html", "http://news.test/wap/html/1/item.html" },
        { "./item.html?id=3", "http://news.test/wap/html/1/item.html?id=3" },
        { "../2/x.html", "http://news.test/wap/html/2/x.html" },
        { "../../../../../a", "http://news.test/a" },
        { "/help.html", "http://news.test/help.html" },
        { "//other.test/p", "http://other.test/p" },
        { "?p=2", "http://news.test/wap/html/1/list.html?p=2" },
        { "#top", "http://news.test/wap/html/1/list.html?p=1#top" },
        { "", "http://news.test/wap/html/1/list.html?p=1" },
        { " \n item.html\t", "http://news.test/wap/html/1/item.html" },
        { "tel:95555", "tel:95555" },
        { "HTTP://Other.test", "http://Other.test/" },
        { "http://q.test/a/./b/../c", "http://q.test/a/c" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(fnd::Url::resolve(base, c.ref), c.url) << c.ref;
    // host() leaves out the user and the port and lowers the case, whereas resolve above keeps
    // "Other.test" as it was written.
    EXPECT_EQ(fnd::Url::parse("http://user@Host.TEST:8080/x").host(), "host.test");
}

// One page holds the kinds of markup that need their own treatment, so that their order and the
// breaks between them are checked together.
TEST(HtmlDocument, BlocksOfAPageAsTheyReadNoScriptNoStyle)
{
    const char* html = R"(<html><head><title>
        今日 要闻 </title><style>p { color: red }</style><script>document.write("run")</script></head>
        <body><h1>标题</h1><p>one <b>two</b><br>three</p>
        <ul><li>a</li><li>b<ol><li>x</li><li>y</li></ol></li></ul>
        <table><tr><th>代码</th><th>名称</th></tr><tr><td>600000</td><td>浦发银行</td></tr></table>
        <img src="p.png" alt="[图片]"><img src="q.png"><hr>
        <pre>a  b
c</pre><noscript>no</noscript><form><input value="x"><button>发送</button><select><option>s</option></select></form>
        </body></html>)";
    const HtmlDocument doc = HtmlDocument::parse(html, "http://news.test/");
    EXPECT_EQ(doc.title(), "今日 要闻");
    // Each block is a line: list items carry a bullet or their number, and cells of a row are
    // joined by two spaces. The preformatted text keeps its double space and its line break. The
    // text of noscript shows, while script, style, button and select add nothing.
    EXPECT_EQ(doc.plainText(), "标题\none two\nthree\n• a\n• b\n1. x\n2. y\n代码  名称\n600000  浦发银行\n[图片]\n\na  b\nc\nno");
    ASSERT_GE(doc.blocks().size(), 2u);
    EXPECT_EQ(doc.blocks()[0].heading, 1);
    const auto& runs = doc.blocks()[1].runs;
    // Two runs, "one " and "two", make up this block, so the "three" after the line break belongs
    // to a later one.
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_FALSE(runs[0].bold);
    EXPECT_TRUE(runs[1].bold);
    EXPECT_EQ(runs[1].text, "two");
}

// Links are numbered in page order and the runs refer to them by that index, so the index in a run
// must match the position in links().
TEST(HtmlDocument, LinksColoursAndBase)
{
    const char* html = R"(<body bgcolor="#000" text="ffcc00" link="navy">
        <a href="item.html?id=1">新闻一</a> <a href="tel:95555">热线</a> <a name="x">no link</a>
        <font color="#FF0000">红</font><font color="bogus">x</font></body>)";
    const HtmlDocument doc = HtmlDocument::parse(html, "http://news.test/wap/list.html");
    // The anchor that has a name but no href makes no entry.
    EXPECT_EQ(doc.links(), (std::vector<std::string> { "http://news.test/wap/item.html?id=1", "tel:95555" }));
    // The three colours cover three spellings: the short "#000", six digits without "#", and a
    // name, where navy is 0x000080.
    EXPECT_EQ(doc.background(), gfx::Color::rgb(0x000000));
    EXPECT_EQ(doc.textColor(), gfx::Color::rgb(0xffcc00));
    EXPECT_EQ(doc.linkColor(), gfx::Color::rgb(0x000080));
    ASSERT_EQ(doc.blocks().size(), 1u);
    const auto& runs = doc.blocks()[0].runs;
    ASSERT_GE(runs.size(), 5u);
    // Runs 0 and 2 are the two anchors; the blank between them is a run of its own.
    EXPECT_EQ(runs[0].link, 0);
    EXPECT_EQ(runs[2].link, 1);
    EXPECT_EQ(runs[4].text, "红");
    EXPECT_EQ(runs[4].color, gfx::Color::rgb(0xff0000));

    // A base element overrides the address the page came from, both for resolving links and in
    // baseUrl().
    const HtmlDocument based = HtmlDocument::parse(R"(<base href="http://cdn.test/a/"><a href="b.html">b</a>)", "http://news.test/x");
    EXPECT_EQ(based.links(), std::vector<std::string> { "http://cdn.test/a/b.html" });
    EXPECT_EQ(based.baseUrl(), "http://cdn.test/a/");
    // Five digits or a letter beyond "f" give no colour at all. In the three-digit form each digit
    // is doubled, so "#abc" is 0xaabbcc, and blanks around it do not matter.
    EXPECT_FALSE(HtmlDocument::parseColor("#12345"));
    EXPECT_FALSE(HtmlDocument::parseColor("#ggg"));
    EXPECT_EQ(HtmlDocument::parseColor(" #abc "), gfx::Color::rgb(0xaabbcc));
}

// The charset can come from the header or from a meta tag within the still undecoded bytes, and
// the result is UTF-8 either way.
TEST(HtmlDocument, GbPagesByHeaderOrMeta)
{
    const std::string text = "<p>上证指数上涨</p>";
    const std::string gb = fnd::utf8ToGB18030(text);
    // Were the converted bytes equal to the text, the decoding checks below would pass without
    // decoding anything.
    ASSERT_NE(gb, text);
    EXPECT_EQ(HtmlDocument::decodeBody(gb, "text/html; charset=GB2312"), text);
    const std::string meta = "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gbk\">" + gb;
    // Here the header names no charset, so the meta tag has to decide. The search looks for the
    // sentence alone because the meta tag stays in the decoded text.
    EXPECT_NE(HtmlDocument::decodeBody(meta, "text/html").find("上证指数上涨"), std::string::npos);
    EXPECT_EQ(HtmlDocument::decodeBody(text, "text/html; charset=utf-8"), text);
    // Bytes that are no UTF-8 reach the page as replacement characters, never as they are.
    const HtmlDocument broken = HtmlDocument::parse("<p>a\xff\xfe b</p>", "http://x.test/");
    EXPECT_EQ(broken.plainText(), "a\xEF\xBF\xBD\xEF\xBF\xBD b");
}

TEST(HtmlLayout, WrapsWordsAtSpacesAndChineseAnywhere)
{
    // Every character 10 points wide: 320 points less two 8-point margins hold 30 characters.
    HtmlLayout layout;
    // Bytes of the form 10xxxxxx continue a UTF-8 character and are not counted, so the three
    // bytes of "涨" measure 10 points like a single letter.
    layout.setMeasure([](std::string_view text, const gfx::Font&) {
        size_t chars = 0;
        for (unsigned char c : text)
            chars += (c & 0xc0) != 0x80;
        return 10.0 * double(chars);
    });
    const std::string words = "<p>aaaa bbbb cccc dddd eeee ffff gggg</p>";
    layout.layout(HtmlDocument::parse(words, ""), 320);
    // Six words and five spaces make 29 characters, 290 of the 304 points available. A seventh
    // word would need 34 characters, so it moves down.
    ASSERT_EQ(layout.fragments().size(), 2u);
    EXPECT_EQ(layout.fragments()[0].text, "aaaa bbbb cccc dddd eeee ffff");
    EXPECT_EQ(layout.fragments()[1].text, "gggg");
    EXPECT_GT(layout.fragments()[1].rect.y(), layout.fragments()[0].rect.y());

    std::string chinese = "<p>";
    for (int i = 0; i < 35; ++i)
        chinese += "涨";
    chinese += "</p><p><a href='x'>";
    chinese += std::string(70, 'w');
    chinese += "</a></p>";
    layout.layout(HtmlDocument::parse(chinese, "http://h.test/"), 320);
    const auto& f = layout.fragments();
    // The 35 characters split into 30 and 5, and the 70 letters into 30, 30 and 10, which makes
    // five fragments.
    ASSERT_EQ(f.size(), 5u);
    // size() counts bytes, and each of these characters takes three in UTF-8.
    EXPECT_EQ(f[0].text.size(), 30u * 3);
    EXPECT_EQ(f[1].text.size(), 5u * 3);
    // A word longer than a line is cut; the link stays the link on every piece.
    EXPECT_EQ(f[2].text.size(), 30u);
    EXPECT_EQ(f[4].text.size(), 10u);
    EXPECT_EQ(f[3].link, 0);
    // linkAt gives the index of the link under a point, or -1 where there is none.
    EXPECT_EQ(layout.linkAt(f[3].rect.center()), 0);
    EXPECT_EQ(layout.linkAt(f[0].rect.center()), -1);
    // The height includes the margin under the last line; the tiny allowance is for rounding.
    EXPECT_LE(f[4].rect.maxY() + HtmlLayout::kMargin, layout.height() + 1e-6);

    // A comma that would start a line hangs at the end of the one before.
    std::string comma = "<p>" + std::string(29 * 3, '\0') + "，跌</p>";
    // The zero bytes only reserve 87 bytes of room. Slot i starts at 3 + 3i, after the "<p>", and
    // takes one three-byte character.
    for (size_t i = 0; i < 29; ++i)
        comma.replace(3 + i * 3, 3, "涨");
    // A width of 310 less 16 leaves 294 points, which is 29 characters. The comma is the 30th and
    // does not fit, yet it has to stay on the first line.
    layout.layout(HtmlDocument::parse(comma, ""), 310);
    ASSERT_EQ(layout.fragments().size(), 2u);
    EXPECT_TRUE(layout.fragments()[0].text.ends_with("，"));
    EXPECT_EQ(layout.fragments()[1].text, "跌");
}

// boundedLength says how many bytes of the markup may be parsed, and parse shows nothing from
// beyond that point.
TEST(HtmlDocument, MarkupPastTheParsersLimitsIsCutOff)
{
    // Real pages pass whole: comments, quoted values with spaces and ">" do not count.
    const std::string page = R"(<!-- <a><b><c> --><p class="x" title="a > b c d" data-x='1 2 3' checked>text</p>)";
    EXPECT_EQ(HtmlDocument::boundedLength(page), page.size());

    std::string deep = "<p>before</p>";
    for (size_t i = 0; i < 300000; ++i)
        deep += "<div>";
    const size_t cut = HtmlDocument::boundedLength(deep);
    // The opening "<p>" uses up one of the allowed tags and its closing tag none, so kMaxTags - 1
    // of the five-byte "<div>" tags still fit.
    EXPECT_EQ(cut, std::string("<p>before</p>").size() + (HtmlDocument::kMaxTags - 1) * 5);
    EXPECT_EQ(HtmlDocument::parse(deep + "after", "http://h.test/").plainText(), "before");

    std::string wide = "<p>kept</p><p";
    for (size_t i = 0; i < 100000; ++i)
        wide += " a" + std::to_string(i) + "=\"v\"";
    wide += ">lost</p>";
    // The cut falls before the tag with too many attributes, not inside it, so that tag and its
    // text go as a whole.
    EXPECT_EQ(HtmlDocument::boundedLength(wide), std::string("<p>kept</p>").size());
    EXPECT_EQ(HtmlDocument::parse(wide, "http://h.test/").plainText(), "kept");
    // Exactly kMaxAttributes attributes still pass; the limit itself is allowed.
    std::string some = "<p";
    for (size_t i = 0; i < HtmlDocument::kMaxAttributes; ++i)
        some += " a" + std::to_string(i);
    some += ">all</p>";
    EXPECT_EQ(HtmlDocument::boundedLength(some), some.size());
}
