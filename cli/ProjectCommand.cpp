#include "cli/ProjectCommand.h"

#include "cli/Command.h"
#include "cli/CreateCommand.h"
#include "cli/EpochCommands.h"
#include "cli/OpenedProject.h"
#include "cli/Printable.h"
#include "cli/ProgressLine.h"
#include "cli/SetCommand.h"
#include "cli/StopOnSignal.h"
#include "cli/TrustCommand.h"
#include "workbench/inspectiondata/database/DatabaseMove.h"
#include "workbench/inspectiondata/project/ServerAddress.h"

#include <QCoreApplication>

#include <cstdio>

namespace cli {

using inspection::DatabaseMove;
using inspection::Project;

namespace {

constexpr auto kCommand = "project";
constexpr auto kUsage =
    "用法：corridor project set-database PROJECT URL\n"
    "  将项目的数据表迁移到另一个数据库，核对后改写 project.json。\n"
    "  URL  SQLite 文件（相对于项目文件夹，如 inspection.db），或\n"
    "       mysql://USER:PASSWORD@HOST:PORT/DATABASE?socket=/path；\n"
    "       密码也可由环境变量 CORRIDOR_DATABASE_PASSWORD 给出，这样不会写入 project.json\n";

constexpr auto kOverview =
    "用法：corridor project create DIR --epoch DSM --epoch DSM …  由航测数据建立项目\n"
    "      corridor project set DIR …                          更改中心线、站段、名称、文件位置\n"
    "      corridor project add-epoch PROJECT [DATE=]DSM[,DOM] 添加一期\n"
    "      corridor project remove-epoch PROJECT DATE          去掉一期\n"
    "      corridor project set-database PROJECT URL           迁移数据表\n"
    "      corridor project trust PROJECT                      信任项目在文件夹以外使用的各处\n"
    "  各子命令的选项见其 --help\n";

int setDatabase(const std::string& folder, const QString& url) {
    auto opened = Project::open(QString::fromStdString(folder));
    if (!opened) {
        return fail(kCommand, opened.error());
    }
    inspection::Result<DatabaseMove> result;
    {
        const StopOnSignal stopOnSignal;
        ProgressLine line("迁移数据库", false);
        result = inspection::moveDatabase(*opened, url, [&](double fraction) {
            line.show(fraction);
            return !stopOnSignal.asked();
        });
    }
    if (!result) {
        return fail(kCommand, result.error());
    }
    const auto& move = *result;
    std::printf("迁移 %lld 行到 %s，原数据保留在 %s\n", static_cast<long long>(move.rows),
                printable(inspection::shownDatabase(url)).c_str(), printable(move.keptDatabase).c_str());
    return kStatusDone;
}

int runSetDatabase(const std::vector<std::string>& arguments) {
    const auto options = beginCommand(kCommand, kUsage, arguments, {{}, {"--help"}, 2});
    if (!options) {
        return options.error();
    }
    if (options->positional.size() < 2) {
        return fail(kCommand, kStatusWrongUse,
                    options->positional.empty() ? "缺少项目文件夹" : "缺少数据库地址");
    }
    const QString url = QString::fromStdString(options->positional[1]);
    if (url.isEmpty() || (inspection::isServerAddress(url) && !inspection::serverAddress(url))) {
        return fail(
            kCommand, kStatusWrongUse,
            "数据库地址的格式是 mysql://USER:PASSWORD@HOST:PORT/DATABASE?socket=/path，PORT 最大为 65535");
    }
    int count = 0;
    const QCoreApplication application(count, nullptr);
    return setDatabase(options->positional[0], url);
}

struct Subcommand {
    const char* name;
    int (*run)(const std::vector<std::string>& arguments);
};

constexpr Subcommand kSubcommands[] = {
    {"create", runCreateProject}, {"set", runSetProject},           {"set-database", runSetDatabase},
    {"add-epoch", runAddEpoch},   {"remove-epoch", runRemoveEpoch}, {"trust", runTrust},
};

std::string subcommandNames() {
    std::string names;
    for (const Subcommand& subcommand : kSubcommands) {
        names += (names.empty() ? "" : "、") + std::string(subcommand.name);
    }
    return names;
}

} // namespace

int runProject(const std::vector<std::string>& arguments) {
    const std::string name = arguments.empty() ? std::string() : arguments.front();
    for (const Subcommand& subcommand : kSubcommands) {
        if (name == subcommand.name) {
            return subcommand.run({arguments.begin() + 1, arguments.end()});
        }
    }
    if (name == "--help") {
        std::fputs(kOverview, stdout);
        return kStatusDone;
    }
    return fail(kCommand, kStatusWrongUse,
                name.empty() ? "缺少子命令：" + subcommandNames() : "未知子命令 " + name);
}

} // namespace cli
