/*
 * Splits script lines into words and checks them against tables of commands and queries. A line
 * goes through tokenize(), then parse(), which finds the command, fills its arguments and calls
 * back into parseQuery() where a param is itself a query. The inner helpers report a problem as
 * text, empty meaning success; parse() adds the command's name and usage to it. The same tables
 * produce usage() and help(), so what is shown follows what is accepted.
 */
#include "ScriptGrammar.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "platform/runtime/ParseNumber.h"

namespace app {

namespace {

Param param(std::string_view name, ParamKind kind) {
    Param p;
    p.name = name;
    p.kind = kind;
    return p;
}

}  // namespace

Param word(std::string_view name) {
    return param(name, ParamKind::Word);
}

// Both limits are themselves allowed; `whole` also refuses fractions.
Param number(std::string_view name, double min, double max, bool whole) {
    Param p = param(name, ParamKind::Number);
    p.min = min;
    p.max = max;
    p.whole = whole;
    return p;
}

// Has no name of its own: usage and messages show the joined choices instead.
Param choice(std::vector<std::string_view> choices) {
    Param p = param({}, ParamKind::Choice);
    p.choices = std::move(choices);
    return p;
}

Param literal(std::string_view text) {
    return param(text, ParamKind::Literal);
}

Param query() {
    return param("QUERY", ParamKind::Query);
}

// Belongs after the required params, because parsing ends successfully at the first optional one
// that has no word.
Param optional(Param p) {
    p.optional = true;
    return p;
}

namespace {

std::string joined(const std::vector<std::string_view>& parts, std::string_view between) {
    std::string out;
    for (auto p : parts) out += (out.empty() ? "" : std::string(between)) + std::string(p);
    return out;
}

std::string shownName(const Param& p) {
    return p.kind == ParamKind::Choice ? joined(p.choices, "|") : std::string(p.name);
}

// 10000000, not 1e+07: the limits are read by people.
std::string plainNumber(double v) {
    char buf[32];
    // A whole value under 1e15 fits a long long and prints in full; the rest get %g's six
    // significant digits, so 0.25 stays 0.25.
    if (v == std::floor(v) && std::fabs(v) < 1e15)
        std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(v));
    else
        std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

std::string quoted(const std::string& text) {
    return "\"" + text + "\"";
}

// Checks one word against its param; empty when it fits.
std::string mismatch(const Param& p, const std::string& w, Arg& arg) {
    arg.text = w;
    switch (p.kind) {
        case ParamKind::Word:
        case ParamKind::Query:
            return {};
        case ParamKind::Number: {
            auto v = platform::parseFloat<double>(w);
            if (!v || *v < p.min || *v > p.max || (p.whole && *v != std::floor(*v)))
                return std::string(p.name) + " must be a " + (p.whole ? "whole number" : "number") +
                       " from " + plainNumber(p.min) + " to " + plainNumber(p.max) + ", got " +
                       quoted(w);
            arg.number = *v;
            return {};
        }
        case ParamKind::Choice:
            if (std::find(p.choices.begin(), p.choices.end(), w) != p.choices.end()) return {};
            return "expected " + joined(p.choices, " or ") + ", got " + quoted(w);
        case ParamKind::Literal:
            if (w == p.name) return {};
            return "expected " + quoted(std::string(p.name)) + ", got " + quoted(w);
    }
    return {};
}

}  // namespace

// Optional params share one pair of brackets, opened at the first and closed at the end: a name
// "go" with X, then optional A and B, gives "go X [A B]". That matches parseParams(), which takes
// the optional ones together or not at all.
std::string Syntax::usage() const {
    std::string out(name);
    bool inOptional = false;
    for (const Param& p : params) {
        out += ' ';
        if (p.optional && !inOptional) {
            out += '[';
            inOptional = true;
        }
        out += shownName(p);
    }
    if (inOptional) out += ']';
    return out;
}

ScriptGrammar::ScriptGrammar(std::vector<Syntax> commands, std::vector<Syntax> queries)
    : commands_(std::move(commands)), queries_(std::move(queries)) {}

// A name may be several words, and the longest that fits wins: with "save" and "save as" in the
// table, the words "save as x" pick the second and set `nameWords` to 2. On equal length the
// earlier entry stays. Without a match `nameWords` is left alone.
const Syntax* ScriptGrammar::findCommand(const std::vector<std::string>& words,
                                         size_t& nameWords) const {
    const Syntax* best = nullptr;
    for (const Syntax& c : commands_) {
        size_t n = 0, at = 0;
        const std::string_view name = c.name;
        bool fits = true;
        while (fits && at < name.size()) {
            size_t space = name.find(' ', at);
            std::string_view part = name.substr(
                at, space == std::string_view::npos ? std::string_view::npos : space - at);
            fits = n < words.size() && words[n] == part;
            ++n;
            at = space == std::string_view::npos ? name.size() : space + 1;
        }
        if (fits && (!best || n > nameWords)) {
            best = &c;
            nameWords = n;
        }
    }
    return best;
}

namespace {

// Fills `args` from the words at `at` on; the one Query param goes through `readQuery`.
template <class ReadQuery>
std::string parseParams(const std::vector<Param>& params, const std::vector<std::string>& words,
                        size_t& at, std::vector<Arg>& args, ReadQuery&& readQuery) {
    bool optionalGiven = false;
    for (const Param& p : params) {
        if (at == words.size()) {
            // Leaving out all optional params is fine, stopping partway is not: for [A B], no
            // words pass, but A alone gives "missing B".
            if (p.optional && !optionalGiven) return {};
            return "missing " +
                   (p.kind == ParamKind::Literal ? quoted(std::string(p.name)) : shownName(p));
        }
        optionalGiven = optionalGiven || p.optional;
        Arg arg;
        if (p.kind == ParamKind::Query) {
            std::string why = readQuery(at);
            if (!why.empty()) return why;
            // The blank Arg keeps args in step with params. `at` is not advanced here, since
            // readQuery has already moved it past all of the query's words.
            args.push_back(std::move(arg));
            continue;
        }
        if (std::string why = mismatch(p, words[at], arg); !why.empty()) return why;
        args.push_back(std::move(arg));
        ++at;
    }
    // Words may be left over: after a nested query they can belong to the command's next params,
    // so parse() does the check for extras.
    return {};
}

}  // namespace

// Needs `at` to be inside `words`, which parseParams() has checked before it calls back. On
// success `at` ends up behind the query's last word.
std::optional<ParsedQuery> ScriptGrammar::parseQuery(const std::vector<std::string>& words,
                                                     size_t& at, std::string& why) const {
    const std::string& name = words[at];
    auto it = std::find_if(queries_.begin(), queries_.end(),
                           [&](const Syntax& q) { return q.name == name; });
    if (it == queries_.end()) {
        std::vector<std::string_view> names;
        for (const Syntax& q : queries_) names.push_back(q.name);
        why = "unknown query " + quoted(name) + " (" + joined(names, ", ") + ")";
        return std::nullopt;
    }
    ParsedQuery q;
    q.query = static_cast<size_t>(it - queries_.begin());
    const size_t first = at++;
    // A query cannot hold another: the callback answers with an error instead of recursing.
    why = parseParams(it->params, words, at, q.args,
                      [](size_t&) { return std::string("a query in a query"); });
    if (!why.empty()) {
        why = name + ": " + why;
        return std::nullopt;
    }
    for (size_t i = first; i < at; ++i) q.shown += (i == first ? "" : " ") + words[i];
    return q;
}

std::optional<ParsedCommand> ScriptGrammar::parse(const std::vector<std::string>& words,
                                                  std::string& error) const {
    size_t at = 0;
    // Also sets `at` to the number of words in the name, which is where the params start.
    const Syntax* c = words.empty() ? nullptr : findCommand(words, at);
    if (!c) {
        // For a first word that only begins longer names, lists them: "save" with "save as" and
        // "save all" in the table names both. The added space keeps "sa" from matching.
        std::vector<std::string_view> alike;
        for (const Syntax& s : commands_)
            if (!words.empty() && s.name.starts_with(words[0] + " ")) alike.push_back(s.name);
        error = "unknown command " + quoted(words.empty() ? std::string() : words[0]) +
                (alike.empty() ? " (try help)" : " (" + joined(alike, ", ") + ")");
        return std::nullopt;
    }
    ParsedCommand parsed;
    // The position in the table given to the constructor, so whoever acts on it must keep to that
    // order.
    parsed.command = static_cast<size_t>(c - commands_.data());
    std::string why = parseParams(c->params, words, at, parsed.args, [&](size_t& from) {
        std::string problem;
        parsed.query = parseQuery(words, from, problem);
        return problem;
    });
    if (why.empty() && at < words.size()) why = "unexpected " + quoted(words[at]);
    if (!why.empty()) {
        error = std::string(c->name) + ": " + why + "; usage: " + c->usage();
        return std::nullopt;
    }
    return parsed;
}

std::string ScriptGrammar::help() const {
    size_t width = 0;
    for (const auto* table : {&commands_, &queries_})
        for (const Syntax& s : *table) width = std::max(width, s.usage().size());
    // The longest usage of both tables sets the column, so the two lists line up and the resize
    // below never cuts a usage short. With a longest usage of 20, help texts start after 24
    // characters.
    width += 2;
    auto list = [&](const std::vector<Syntax>& table) {
        std::string out;
        for (const Syntax& s : table) {
            std::string line = "  " + s.usage();
            line.resize(width + 2, ' ');
            // A help text may run over several lines; each goes in the same column.
            for (char ch : s.help)
                line += ch == '\n' ? "\n" + std::string(width + 2, ' ') : std::string(1, ch);
            out += line + "\n";
        }
        return out;
    };
    return "Commands (one a line; # starts a comment; quote text with spaces):\n" +
           list(commands_) + "Queries (for print, expect and wait):\n" + list(queries_);
}

// An empty result can mean a blank line, a comment or a failure. `error` is written only on
// failure, so it should be empty before the call.
std::vector<std::string> tokenize(const std::string& line, std::string& error) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i < line.size()) {
        if (std::isspace(static_cast<unsigned char>(line[i]))) {
            ++i;
            continue;
        }
        // Reached only at the start of a word, so the # in a#b or inside quotes is ordinary text.
        if (line[i] == '#') break;
        std::string tok;
        // Quotes count only at the start of a word, and "" gives an empty word. The closing quote
        // ends the word even with no space after it.
        if (line[i] == '"') {
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char c = line[i++];
                // \n becomes a line break and any other escaped character stands for itself, which
                // is how a quote or backslash gets into the text.
                if (c == '\\' && i < line.size()) {
                    char e = line[i++];
                    tok += e == 'n' ? '\n' : e;
                } else if (c == '"') {
                    closed = true;
                    break;
                } else {
                    tok += c;
                }
            }
            if (!closed) {
                error = "unterminated quoted text";
                return {};
            }
        } else {
            while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i])))
                tok += line[i++];
        }
        out.push_back(std::move(tok));
    }
    return out;
}

}  // namespace app
