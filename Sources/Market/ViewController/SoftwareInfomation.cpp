/*
 * Shows connection, account and version facts as lines of text in a table. loadData gathers them
 * anew at each appearance into listArray, which the table callbacks read, and it also refreshes
 * the alert's text fields if they exist. Tapping the first row can open an alert with the address
 * and port; its fields are owned by the alert and held here through weak pointers.
 */
#include "Market/ViewController/SoftwareInfomation.h"

#include "Core/Log.h"
#include "Foundation/Dates.h"
#include "Market/CustomClasses/TitleViewController.h"
#include "Market/DataProvider/DataEngine.h"
#include "Socket/Socket.h"
#include "UI/AlertView.h"
#include "UI/Label.h"
#include "UI/Screen.h"
#include "Util/Util.h"

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>

namespace {
constexpr const char* kInfoCell = "SoftwareInfomationCell";
constexpr double kInfoRowHeight = 30;
} // namespace

SoftwareInfomation::SoftwareInfomation() = default;
SoftwareInfomation::~SoftwareInfomation() = default;

void SoftwareInfomation::loadSelfView()
{
    auto table = std::make_unique<ui::TableView>(ui::Screen::applicationFrame(), ui::TableViewStyle::Plain);
    table->setBackgroundColor(gfx::Color::clear());
    table->setSeparatorColor(gfx::Color::white(0.1, 0.5));
    table->setRowHeight(kInfoRowHeight);
    table->setDataSource(this);
    table->setDelegate(this);
    // The raw pointer is taken before setView receives ownership, as table is empty after the
    // move.
    listRowView = table.get();
    setView(std::move(table));
    setTitle("版本相关信息");
    titleC->setTitleText("版本相关信息");
}

void SoftwareInfomation::viewWillAppear(bool animated)
{
    ViewBaseController::viewWillAppear(animated);
    loadData();
}

void SoftwareInfomation::viewWillDisappear(bool animated)
{
    ViewBaseController::viewWillDisappear(animated);
    // Either field may have gone with its alert, so both are tested before the keyboard is
    // dismissed.
    for (ui::TextField* field : { txtAddress.get(), txtPort.get() })
        if (field)
            field->resignFirstResponder();
}

std::optional<std::string> SoftwareInfomation::buildDate()
{
    struct statx info {};
    // Flags of 0 make statx follow the /proc link to the program file itself. The call can succeed
    // on a file system that records no creation time, hence the extra look at stx_mask. The date
    // is that of the file on this device, so copying the program gives a new one.
    if (statx(AT_FDCWD, "/proc/self/exe", 0, STATX_BTIME, &info) != 0 || !(info.stx_mask & STATX_BTIME))
        return std::nullopt;
    return fnd::Dates::format(double(info.stx_btime.tv_sec), "yyyy-MM-dd HH:mm:ss");
}

void SoftwareInfomation::loadData()
{
    const DataEngine& engine = DataEngine::Instance();
    const std::string host = getServerAddr();
    m_host = host.empty() ? "NA" : host;
    m_port = getServerPort();
    char line[256];
    // Emptied first, because loadData runs at each appearance and would otherwise append the rows
    // again.
    listArray.clear();
    // The server line must stay row 0, the row didSelectRowAtIndexPath tests. snprintf cuts it at
    // 255 bytes, while m_host keeps the full address for the text field.
    std::snprintf(line, sizeof line, "服务器地址:\t %s:%d", m_host.c_str(), m_port);
    listArray.emplace_back(line);
    listArray.push_back(std::string("手机号码  :\t ") + engine.reg_mobilephone);
    listArray.push_back(std::string("当前用户  :\t ") + engine.reg_username);
    listArray.push_back("版本信息  :\t QEL Ver." + engine.strCurVerNo);
    // With a tab like the rows above, so that its value lines up with theirs.
    if (const std::optional<std::string> date = buildDate())
        listArray.push_back("编译日期  :\t " + *date);
    if (listRowView)
        listRowView->reloadData();
    if (ui::TextField* field = txtAddress.get())
        field->setText(m_host);
    if (ui::TextField* field = txtPort.get())
        field->setText(std::to_string(m_port));
}

int SoftwareInfomation::numberOfRowsInSection(ui::TableView&, int)
{
    return int(listArray.size());
}

ui::TableViewCellPtr SoftwareInfomation::cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path)
{
    ui::TableViewCellPtr cell = table.dequeueReusableCellWithIdentifier(kInfoCell);
    if (!cell)
        cell = ui::TableViewCellPtr(new ui::TableViewCell(ui::TableViewCellStyle::Default, kInfoCell));
    // Every property is set on each call, since a recycled cell still carries the text of its
    // former row.
    cell->setBackgroundColor(gfx::Color::clear());
    cell->textLabel()->setTextColor(gfx::Color::whiteColor());
    cell->textLabel()->setFont(Util::GetSysFont2(16));
    // A row beyond the array yields an empty cell instead of an invalid access.
    cell->textLabel()->setText(size_t(path.row) < listArray.size() ? listArray[size_t(path.row)] : std::string());
    return cell;
}

void SoftwareInfomation::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path)
{
    if (path.row == 0 && nType == 1)
        showServerAlert();
    table.deselectRowAtIndexPath(path, true);
}

void SoftwareInfomation::showServerAlert()
{
    // The blank lines of the message leave room for the two hand-placed rows, which cover y 45 to
    // 70 and 75 to 100.
    auto box = std::make_unique<ui::AlertView>("服务器信息设置", "\n\n\n", this, "保存", std::vector<std::string> { "关闭" });
    for (auto [text, frame] : { std::pair { "地址:", gfx::Rect { 20, 45, 40, 25 } }, std::pair { "端口:", gfx::Rect { 20, 75, 35, 25 } } }) {
        auto label = std::make_unique<ui::Label>(frame);
        label->setText(text);
        label->setTextColor(gfx::Color::whiteColor());
        label->setFont(gfx::Font::boldSystemFont(15));
        label->setBackgroundColor(gfx::Color::clear());
        box->addSubview(std::move(label));
    }
    // addSubview hands ownership to the box and returns a plain pointer; txtAddress and txtPort
    // watch it weakly and turn null once the alert is destroyed.
    auto field = [this, &box](const gfx::Rect& frame, const std::string& text) {
        auto f = std::make_unique<ui::TextField>(frame);
        f->setBorderStyle(ui::TextBorderStyle::RoundedRect);
        f->setDelegate(this);
        f->setText(text);
        return box->addSubview(std::move(f));
    };
    txtAddress = field({ 70, 45, 150, 25 }, m_host);
    txtPort = field({ 70, 75, 150, 25 }, std::to_string(m_port));
    alert = ui::AlertView::show(std::move(box));
}

void SoftwareInfomation::clickedButtonAtIndex(ui::AlertView&, int index)
{
    if (index == 0)
        base::log::system("更换服务器地址暂时失效");
}

bool SoftwareInfomation::acceptsPortEdit(const std::string& current, ui::TextRange range, const std::string& replacement)
{
    (void)replacement;
    // The length tested is the one before the edit. "8080" holds four characters and accepts a
    // fifth; "80800" refuses a typed sixth, where range.length is 0, but lets one character be
    // replaced.
    return current.size() <= 4 || range.length == 1;
}

bool SoftwareInfomation::shouldChangeCharactersInRange(ui::TextField& field, ui::TextRange range, const std::string& replacement)
{
    // The address field takes any edit; the length rule applies to the port alone.
    if (&field != txtPort.get())
        return true;
    return acceptsPortEdit(field.text(), range, replacement);
}

bool SoftwareInfomation::textFieldShouldReturn(ui::TextField& field)
{
    field.resignFirstResponder();
    return true;
}
