/*
 * Shows a list of rows as a table above an index strip with a watch-list button, in an illustrated
 * or a plain grouped look chosen by m_look. The controller is the table's data source and
 * delegate: it answers the table from m_rows and passes a tapped row's index to rowTapped. The
 * destructor ends that link if the table is still there.
 */
#include "Market/ViewController/MarketMenuController.h"

#include "Graphics/Image.h"
#include "Market/CustomClasses/ImageLabelCell.h"
#include "Market/CustomClasses/MarketScreens.h"
#include "Market/CustomClasses/ScreenNavigator.h"
#include "Market/CustomClasses/TitleViewController.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/View/IndexBarView.h"
#include "UI/Button.h"
#include "UI/ImageView.h"
#include "UI/Label.h"
#include "UI/Screen.h"

namespace {

constexpr double kBar = 44, kToolbar = 40, kStrip = 27, kWatchButton = 51;
constexpr double kIllustratedRow = 86;
const gfx::Color kDarkGrey = gfx::Color::white(0.1);

} // namespace

MarketMenuController::MarketMenuController(const Look& look, std::vector<Row> rows) : m_rows(std::move(rows)), m_look(look)
{
    setTitle(look.title);
}

MarketMenuController::~MarketMenuController()
{
    // The table may have gone with the window already.
    if (ui::TableView* table = m_tableRef.get()) {
        // A table that outlives the controller would otherwise keep calling a destroyed object for
        // its rows.
        table->setDataSource(nullptr);
        table->setDelegate(nullptr);
    }
}

void MarketMenuController::loadSelfView()
{
    const gfx::Rect app = ui::Screen::applicationFrame();
    const double W = app.width(), H = app.height();
    auto root = std::make_unique<ui::View>(gfx::Rect { 0, 0, W, H - kBar });
    if (m_look.illustrated)
        root->setBackgroundColor(kDarkGrey);
    ui::View* content = root.get();
    setView(std::move(root));

    // The illustrated menus leave a 3-point gap above the strip.
    const double tableHeight = H - kBar - kToolbar - (m_look.illustrated ? 30 : kStrip);
    auto table = std::make_unique<ui::TableView>(gfx::Rect { 0, 0, W, tableHeight },
                                                 m_look.illustrated ? ui::TableViewStyle::Plain : ui::TableViewStyle::Grouped);
    if (m_look.illustrated) {
        table->setBackgroundColor(kDarkGrey);
        table->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    }
    table->setDataSource(this);
    table->setDelegate(this);
    m_table = content->addSubview(std::move(table));
    // Kept beside m_table for the destructor, which needs a reference that reads null once the
    // table is gone.
    m_tableRef = m_table;

    // With 460 points of height the strip runs from 349 to 376, which leaves 40 points for the
    // toolbar in the 416-point root; the table ends at 349, or at 346 when illustrated.
    auto strip = std::make_unique<ui::View>(gfx::Rect { 0, H - kBar - kToolbar - kStrip, W, kStrip });
    strip->setBackgroundColor(gfx::Color::black());
    auto separator = std::make_unique<ui::ImageView>(gfx::Image::named("seperator.png"));
    separator->setFrame({ 0, 0, W, kStrip });
    separator->setContentMode(ui::ContentMode::ScaleToFill);
    strip->addSubview(std::move(separator));
    auto watch = std::make_unique<ui::Button>(ui::ButtonType::Custom, gfx::Rect { W - kWatchButton, 0, kWatchButton, kStrip });
    watch->setImage(gfx::Image::named("zx_H20.png"));
    watch->setTag(m_look.watchTag);
    watch->addTarget(this, [this](ui::Control& sender) { btnAction(sender.tag()); }, ui::ControlEventTouchUpInside);
    m_watchButton = strip->addSubview(std::move(watch));
    IndexView = content->addSubview(std::move(strip));
    // Added after the strip to lie over it, and ended where the button starts: on 320 points it
    // covers 10 to 269, which leaves the button its taps.
    content->addSubview(std::make_unique<IndexBarView>(gfx::Rect { 10, H - kBar - kStrip - kToolbar, W - 10 - kWatchButton, kStrip }, this));
    addToolbar2(content);

    titleC->setTitleText(m_look.title);
    showNavRightBtn();
}

void MarketMenuController::btnAction(int tag)
{
    // Both the button and this test read watchTag from the look, so a menu can use its own number.
    if (tag != m_look.watchTag)
        return;
    DataEngine& engine = DataEngine::Instance();
    engine.requestStockList(107, uint16_t(engine.nSelfSelField), 0, 0, 0, 100);
    ScreenNavigator& registry = ScreenNavigator::current();
    registry.popToRootView(true);
    registry.switchCurView(screens::kWatchList);
}

void MarketMenuController::requestFirstPage(int listRow, int mask, int sort)
{
    DataEngine& engine = DataEngine::Instance();
    // Zeroed before the request so that the count of an earlier list does not stand while the
    // answer is awaited.
    engine.stocklistcount = 0;
    engine.requestStockList(uint16_t(listRow), uint16_t(mask), uint16_t(sort), 0, 0, 20);
}

int MarketMenuController::numberOfRowsInSection(ui::TableView&, int)
{
    return int(m_rows.size());
}

double MarketMenuController::heightForRowAtIndexPath(ui::TableView&, ui::IndexPath)
{
    // Grouped menus fix no height and answer -1.
    return m_look.illustrated ? kIllustratedRow : -1;
}

ui::TableViewCellPtr MarketMenuController::cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path)
{
    const Row& row = m_rows[size_t(path.row)];
    const char* kind = m_look.illustrated ? "ImageLabelCell" : "MenuCell";
    ui::TableViewCellPtr cell = table.dequeueReusableCellWithIdentifier(kind);
    if (m_look.illustrated) {
        if (!cell)
            cell = std::make_unique<ImageLabelCell>(kind);
        // The cast holds because cells under this identifier are made just above as
        // ImageLabelCell. Logo, text and number are all set each time, since a reused cell may
        // still carry another row's.
        auto& illustrated = static_cast<ImageLabelCell&>(*cell);
        illustrated.setImageVLogo(row.logo);
        illustrated.setLabelText(row.desc);
        illustrated.setLabelNumber(row.badge);
        return cell;
    }
    if (!cell)
        cell = std::make_unique<ui::TableViewCell>(ui::TableViewCellStyle::Default, kind);
    cell->textLabel()->setText(row.desc);
    cell->textLabel()->setTextAlignment(gfx::TextAlignment::Center);
    return cell;
}

void MarketMenuController::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path)
{
    // A negative row turns into a huge size_t and fails the test too; the row is deselected either
    // way.
    if (size_t(path.row) < m_rows.size())
        rowTapped(size_t(path.row));
    table.deselectRowAtIndexPath(path, true);
}
