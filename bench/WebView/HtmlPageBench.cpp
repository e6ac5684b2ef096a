#include "Graphics/Context.h"
#include "UI/HtmlDocument.h"
#include "UI/HtmlLayout.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// A news list page of the size the news server sends: a heading, 200 linked titles in Chinese
// with dates, a table of quotes and a few paragraphs of mixed text.
std::string newsPage()
{
    std::string html = "<html><head><title>要闻</title></head><body bgcolor=\"#ffffff\"><h2>今日要闻</h2><ul>";
    for (int i = 0; i < 200; ++i)
        html += "<li><a href=\"/wap/news/" + std::to_string(i) + ".html\">上证指数早盘震荡走高，券商板块领涨两市 "
            + std::to_string(i) + "</a> <font color=\"#808080\">12-12</font></li>";
    html += "</ul><table>";
    for (int i = 0; i < 50; ++i)
        html += "<tr><td>60" + std::to_string(1000 + i) + "</td><td>浦发银行</td><td>10.25</td><td>+1.23%</td></tr>";
    html += "</table>";
    for (int i = 0; i < 20; ++i)
        html += "<p>The market opened higher on Friday as brokers led the gains; 沪深两市成交额较上一交易日放大，"
                "北向资金净流入超过五十亿元。</p>";
    return html + "</body></html>";
}

} // namespace

static void BM_ParseNewsPage(benchmark::State& state)
{
    const std::string html = newsPage();
    for (auto _ : state) {
        ui::HtmlDocument doc = ui::HtmlDocument::parse(html, "http://news.test/wap/news/list.html");
        benchmark::DoNotOptimize(doc.blocks().data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(html.size()));
}
BENCHMARK(BM_ParseNewsPage);

// Laying the page out in the phone's width with the real fonts (a rotation does this again).
static void BM_LayoutNewsPage(benchmark::State& state)
{
    const ui::HtmlDocument doc = ui::HtmlDocument::parse(newsPage(), "http://news.test/wap/news/list.html");
    ui::HtmlLayout layout;
    double width = 320;
    for (auto _ : state) {
        layout.layout(doc, width);
        width = width == 320 ? 480 : 320;
        benchmark::DoNotOptimize(layout.fragments().data());
    }
    state.counters["fragments"] = double(layout.fragments().size());
}
BENCHMARK(BM_LayoutNewsPage)->Unit(benchmark::kMillisecond);

// Drawing one screenful of the laid-out page.
static void BM_DrawNewsScreen(benchmark::State& state)
{
    const ui::HtmlDocument doc = ui::HtmlDocument::parse(newsPage(), "http://news.test/wap/news/list.html");
    ui::HtmlLayout layout;
    layout.layout(doc, 320);
    gfx::Context c({ 320, 416 }, 2);
    for (auto _ : state) {
        for (size_t i = layout.firstBelow(0); i < layout.fragments().size(); ++i) {
            const auto& f = layout.fragments()[i];
            if (f.rect.y() >= 416)
                break;
            c.setFillColor(f.color);
            c.drawText(f.text, f.rect.origin, f.font);
        }
    }
}
BENCHMARK(BM_DrawNewsScreen)->Unit(benchmark::kMillisecond);
