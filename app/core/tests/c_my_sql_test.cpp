/*
 * Checks how cMySql turns raw cells into text and how it queries a real MariaDB server that the
 * test installs and starts for itself. PrivateServer owns the data folder, the child process and
 * the socket; its constructor returns once a login works or the wait runs out, and its destructor
 * stops the process and then deletes the folder. The large test first points the client library at
 * that socket, fills the tables as root through Run, and then reads them through ExecuteMysql as
 * an ordinary user. The CellText test needs no server.
 */
#include "app/core/cMySql.h"

#include "platform/base/Process.h"
#include "platform/base/Text.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <mysql.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

// The length argument counts, not a terminator: "abc" with length 0 is empty, and a null pointer
// with length 0 is accepted as an empty cell.
TEST(cMySql, CellTextIsGbkCutAtNulAndTrimmed) {
    EXPECT_EQ(cMySql::CellText(nullptr, 0), u"");
    EXPECT_EQ(cMySql::CellText("abc", 0), u"");
    const char gbk[] = " \xB8\xD6\xBD\xEE \0tail"; // " 钢筋 " NUL "tail"
    // sizeof less one drops the terminator the compiler adds but keeps the embedded NUL, so 11
    // bytes go in. The cut at the NUL leaves 6 of them: blank, two double-byte characters, blank.
    // Trimming then leaves the two characters.
    EXPECT_EQ(cMySql::CellText(gbk, sizeof gbk - 1), u"钢筋");
    EXPECT_EQ(cMySql::CellText("  12.5  ", 8), u"12.5");
}

namespace {

// A private MariaDB server on a Unix socket in a temporary folder.
class PrivateServer {
public:
    // The process id keeps test processes that run side by side out of one another's folder. Both
    // path functions are static because the test needs the socket path before a server object
    // exists.
    static fs::path Folder() {
        return fs::temp_directory_path() / ("mysql_test_" + std::to_string(::getpid()));
    }
    static std::string SocketPath() { return (Folder() / "mysqld.sock").string(); }

    PrivateServer() {
        dir_ = Folder();
        // An earlier process with the same id may have left a folder behind, and the install step
        // needs an empty data folder.
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "data");
        socket_ = SocketPath();
        // mariadbd refuses to run as root unless it is told to by name, hence the separate case.
        std::string user = ::geteuid() == 0
                               ? "--user=root"
                               : "--user=" + std::string(std::getenv("USER") ? std::getenv("USER") : "");
        // The "normal" method creates a root account without a password, which the logins in Run
        // and Scalar rely on. If the install fails, pid_ stays -1 and ready_ false, so the test
        // stops at its Ready() check and the destructor has no process to end.
        if (base::RunAndWait({"mariadb-install-db", "--no-defaults", "--datadir=" + (dir_ / "data").string(),
                              "--auth-root-authentication-method=normal", "--skip-test-db", user}) != 0) {
            return;
        }
        pid_ = ::fork();
        // The child becomes the server. execl returns only when it fails, and _exit then ends the
        // child without running the exit handlers and static destructors it copied from the test
        // process.
        if (pid_ == 0) {
            std::string datadir = "--datadir=" + (dir_ / "data").string();
            std::string sock = "--socket=" + socket_;
            std::string pid = "--pid-file=" + (dir_ / "mysqld.pid").string();
            std::string log = "--log-error=" + (dir_ / "error.log").string();
            ::execl("/usr/sbin/mariadbd", "mariadbd", "--no-defaults", datadir.c_str(), sock.c_str(),
                    pid.c_str(), log.c_str(), "--skip-networking", "--skip-grant-tables=0", user.c_str(),
                    nullptr);
            ::_exit(127);
        }
        for (int i = 0; i < 600 && !ready_; ++i) { // up to a minute on a loaded machine
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            // The socket file alone does not prove that logins are served, so a query must succeed
            // too. Looking for the file first saves connection attempts that cannot work yet.
            ready_ = fs::exists(socket_) && Ping();
        }
    }
    ~PrivateServer() {
        // The check matters: kill with -1 would signal every process this user may signal.
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            // Waiting reaps the child and makes sure the server has stopped writing before its
            // folder is removed.
            int status = 0;
            ::waitpid(pid_, &status, 0);
        }
        // With an error code remove_all reports a failure instead of throwing, which a destructor
        // must not do.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    bool Ready() const { return ready_; }
    const std::string& Socket() const { return socket_; }

    // Runs statements as root over the socket.
    bool Run(const std::vector<std::string>& statements) {
        MYSQL* m = mysql_init(nullptr);
        // Must be set before connecting. The statements carry names as GBK bytes, and the server
        // reads them by the character set of the connection.
        mysql_options(m, MYSQL_SET_CHARSET_NAME, "gbk");
        // No default database is chosen, so statements have to qualify their tables, as in
        // prices.items.
        bool ok = mysql_real_connect(m, "localhost", "root", "", nullptr, 0, socket_.c_str(), 0) != nullptr;
        for (const std::string& s : statements) {
            // After the first failure the rest are not sent. Results are not fetched, so a
            // statement that returns rows can only come last; the client library refuses another
            // query while a result is pending.
            ok = ok && mysql_real_query(m, s.data(), s.size()) == 0;
        }
        mysql_close(m);
        return ok;
    }

    // The first cell of a query run as root.
    std::string Scalar(const std::string& query) {
        MYSQL* m = mysql_init(nullptr);
        // Stays when the connection or the query fails or no row comes back, so these cases differ
        // from an empty or NULL cell, which gives "".
        std::string value = "<failed>";
        if (mysql_real_connect(m, "localhost", "root", "", nullptr, 0, socket_.c_str(), 0) &&
            mysql_real_query(m, query.data(), query.size()) == 0) {
            if (MYSQL_RES* r = mysql_store_result(m)) {
                if (MYSQL_ROW row = mysql_fetch_row(r)) {
                    // Copied into the string here, because the row's memory goes with
                    // mysql_free_result.
                    value = row[0] ? row[0] : "";
                }
                mysql_free_result(r);
            }
        }
        mysql_close(m);
        return value;
    }

    // The first cell of the query once it reads `expected`, or what it reads
    // after `bound`: the server ends a connection that a client closed on its
    // own time.
    std::string ScalarOnceItIs(const std::string& query, const std::string& expected,
                               std::chrono::milliseconds bound = std::chrono::seconds(20)) {
        // The steady clock keeps the bound right when the system time is changed. The query runs
        // at least once, and after the bound the last value is returned, so a failed comparison
        // shows what the server really said.
        const auto end = std::chrono::steady_clock::now() + bound;
        std::string value = Scalar(query);
        while (value != expected && std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            value = Scalar(query);
        }
        return value;
    }

private:
    bool Ping() { return Run({"SELECT 1"}); }
    fs::path dir_;
    std::string socket_;
    // -1 until the fork, which tells the destructor that there is no child.
    pid_t pid_ = -1;
    bool ready_ = false;
};

} // namespace

TEST(cMySql, ExecuteMysqlAgainstPrivateServer) {
    if (!fs::exists("/usr/sbin/mariadbd")) {
        GTEST_SKIP() << "mariadb-server is not installed";
    }
    // The client library reads the default socket once, at its first use.
    ::setenv("MYSQL_UNIX_PORT", PrivateServer::SocketPath().c_str(), 1);
    // ExecuteMysql is given just a host name, and the client library takes "localhost" to mean its
    // default Unix socket. The variable set above therefore leads the queries to this server.
    PrivateServer server;
    ASSERT_TRUE(server.Ready()) << "the private MariaDB server did not start";
    std::string name = base::Utf16ToGbk(u"钢筋");
    ASSERT_TRUE(
        server.Run({"CREATE DATABASE prices CHARACTER SET gbk",
                    "CREATE USER 'ferlan'@'localhost' IDENTIFIED BY 'secret'",
                    "GRANT ALL ON prices.* TO 'ferlan'@'localhost'",
                    "CREATE TABLE prices.items (code VARCHAR(20), name VARCHAR(40), price VARCHAR(20)) "
                    "CHARACTER SET gbk",
                    "INSERT INTO prices.items VALUES ('A1', '" + name +
                        "', ' 4200.5 '), ('', NULL, ''), "
                        "('B2', 'cement', '380')"}));

    cMySql q;
    auto rows = q.ExecuteMysql(u"localhost", u"prices", u"ferlan", u"secret",
                               u"SELECT code, name, price FROM items ORDER BY code DESC");
    ASSERT_TRUE(rows.has_value());
    ASSERT_EQ(rows->Fields().Count(), 3);
    EXPECT_EQ(rows->Fields().Item(1).Name(), u"name");
    ASSERT_EQ(rows->RecordCount(), 2); // the empty row is skipped
    // The descending order puts B2 first, and the result stands on its first row without a move.
    EXPECT_EQ(rows->Item(u"code").Value().AsText(), u"B2");
    rows->MoveNext();
    EXPECT_EQ(rows->Item(u"name").Value().AsText(), u"钢筋");
    EXPECT_EQ(rows->Item(u"price").Value().AsText(), u"4200.5");

    // Columns that share a name give one field each, told apart as the
    // engine's own SELECT does.
    ASSERT_TRUE(server.Run({"CREATE TABLE prices.a (x VARCHAR(5))", "CREATE TABLE prices.b (x VARCHAR(5))",
                            "INSERT INTO prices.a VALUES ('a1')", "INSERT INTO prices.b VALUES ('b1')"}));
    struct QueryCase {
        std::u16string sql;
        std::vector<std::u16string> names;
        std::vector<std::u16string> cells;
    };
    // Names are compared without regard to case, and a repeated one keeps its own spelling before
    // the suffix: CODE becomes CODE:1. In the third query the second column already takes x:1, so
    // the column really called x:1 moves on to x:2.
    const QueryCase queries[] = {
        {u"SELECT a.x, b.x FROM a, b", {u"x", u"x:1"}, {u"a1", u"b1"}},
        {u"SELECT 1 AS code, 2 AS CODE", {u"code", u"CODE:1"}, {u"1", u"2"}},
        {u"SELECT 1 AS `x `, 2 AS x, 3 AS `x:1`", {u"x", u"x:1", u"x:2"}, {u"1", u"2", u"3"}},
        {u"SELECT a.x, a.x, a.x FROM a", {u"x", u"x:1", u"x:2"}, {u"a1", u"a1", u"a1"}},
    };
    for (const QueryCase& c : queries) {
        SCOPED_TRACE(base::Utf16ToUtf8(c.sql));
        auto result = q.ExecuteMysql(u"localhost", u"prices", u"ferlan", u"secret", c.sql);
        ASSERT_TRUE(result.has_value());
        ASSERT_EQ(result->Fields().Count(), static_cast<int>(c.names.size()));
        ASSERT_EQ(result->RecordCount(), 1);
        for (std::size_t i = 0; i < c.names.size(); ++i) {
            EXPECT_EQ(result->Fields().Item(static_cast<int>(i)).Name(), c.names[i]);
            EXPECT_EQ(result->Fields().Item(static_cast<int>(i)).Value().AsText(), c.cells[i]);
        }
    }

    // A wrong password, an unknown database and a syntax error each come back as an empty result,
    // not as an exception.
    EXPECT_FALSE(q.ExecuteMysql(u"localhost", u"prices", u"ferlan", u"wrong", u"SELECT 1").has_value());
    EXPECT_FALSE(q.ExecuteMysql(u"localhost", u"nodb", u"ferlan", u"secret", u"SELECT 1").has_value());
    EXPECT_FALSE(
        q.ExecuteMysql(u"localhost", u"prices", u"ferlan", u"secret", u"SELEC nonsense").has_value());
    // Every call closed its connection: none of the user's is left once the
    // server has dropped them.
    EXPECT_EQ(server.ScalarOnceItIs(
                  "SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE USER = 'ferlan'", "0"),
              "0");
    ::unsetenv("MYSQL_UNIX_PORT");
}
