#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace app {

// What an argument of a script command must look like. The checks happen before the command
// runs, so a script with a typo fails on its line without having touched the game.
enum class ParamKind {
    Word,     // any one word (a path, a key, a file name, "quoted text")
    Number,   // a number in [min, max], whole if asked
    Choice,   // one of `choices`
    Literal,  // exactly the param's name ("==", "within")
    Query,    // a query of the query table, with its own arguments
};

struct Param {
    std::string_view name;  // as help shows it: PATH, N, ==
    ParamKind kind = ParamKind::Word;
    double min = 0;
    double max = 0;
    bool whole = false;
    std::vector<std::string_view> choices;
    // Optional params come last and together: all of them or none.
    bool optional = false;
};

Param word(std::string_view name);
Param number(std::string_view name, double min, double max, bool whole = false);
Param choice(std::vector<std::string_view> choices);
Param literal(std::string_view text);
Param query();
Param optional(Param p);

// A command or a query: its name (a command's may be two words, "store set"), its params and
// one line of help.
struct Syntax {
    std::string_view name;
    std::vector<Param> params;
    std::string_view help;
    // "place PATH X Y Z [RX RY RZ]"
    std::string usage() const;
};

struct Arg {
    std::string text;   // as written
    double number = 0;  // for a Number
};

struct ParsedQuery {
    size_t query = 0;  // index in the query table
    std::vector<Arg> args;
    std::string shown;  // the query's words, for what a script prints
};

struct ParsedCommand {
    size_t command = 0;     // index in the command table
    std::vector<Arg> args;  // one per param given, literals and the query included
    std::optional<ParsedQuery> query;
};

// Parses the words of a line against a table of commands and one of queries, and writes the
// help from the same tables, so what a script may say and what help says cannot drift apart.
class ScriptGrammar {
public:
    ScriptGrammar(std::vector<Syntax> commands, std::vector<Syntax> queries);

    // Empty, with `error` set, for a line that does not fit: an unknown command or query, a
    // missing or extra word, or an argument of the wrong kind.
    std::optional<ParsedCommand> parse(const std::vector<std::string>& words,
                                       std::string& error) const;
    std::string help() const;

    const std::vector<Syntax>& commands() const { return commands_; }
    const std::vector<Syntax>& queries() const { return queries_; }

private:
    // The command whose name the words begin with (the longest name), and how many words it took.
    const Syntax* findCommand(const std::vector<std::string>& words, size_t& nameWords) const;
    std::optional<ParsedQuery> parseQuery(const std::vector<std::string>& words, size_t& at,
                                          std::string& why) const;

    std::vector<Syntax> commands_;
    std::vector<Syntax> queries_;
};

// Splits a line into words: spaces separate, "double quotes" hold spaces (\" and \n inside),
// # starts a comment.
std::vector<std::string> tokenize(const std::string& line, std::string& error);

}  // namespace app
