/*
 * Turns reference files and equation text into the inputs the calc tests work on. SampleData
 * decodes the binary records into a table, MapLookup serves that table as a species source, and
 * Assemble parses an equation and resolves it against the lookup. Unreadable files and unparsable
 * equations throw, while a refusal during assembly comes back in the outcome unless Prepared is
 * used.
 */
#include "calc/test_support.h"

#include <fstream>
#include <span>
#include <sstream>
#include <stdexcept>

#include "chem/balance.h"
#include "chem/equation.h"
#include "core/real6.h"
#include "db/record_species.h"
#include "db/thermo_record.h"

namespace calc::fixture {

std::string ReadText(const std::string& path) {
  // Binary mode keeps the bytes unchanged, which the fixed-size records need; text lines therefore
  // keep any carriage return.
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string TestDataPath(const std::string& name) {
  return std::string(PYROMA_REFERENCE_DIR) + "/" + name;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// An empty field between commas is kept, but a trailing comma adds none: "a,,b" gives three
// fields, "a,b," gives two.
std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> f;
  std::istringstream in(line);
  for (std::string s; std::getline(in, s, ',');) f.push_back(s);
  return f;
}

SpeciesTable SampleData(bool unitsCal) {
  std::string bytes = ReadText(TestDataPath("sample.TRD"));
  const std::span<const std::uint8_t> all(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                          bytes.size());
  SpeciesTable out;
  // A tail shorter than one record is ignored.
  for (std::size_t at = 0; at + db::kRecordSize <= bytes.size(); at += db::kRecordSize) {
    db::ThermoRecord r = db::DecodeRecord(db::RecordAt(all, at));
    // Units are converted on the record, before the species data are derived from it.
    if (!unitsCal) db::ConvertEnergyUnits(r, db::UnitDirection::kToJoule);
    // emplace keeps the first record when a formula occurs twice.
    out.emplace(r.formula, db::SpeciesDataOf(r, "sample.TRD"));
  }
  return out;
}

std::optional<chem::SpeciesData> MapLookup::Find(std::string_view formula) const {
  auto it = data_.find(std::string(formula));
  if (it == data_.end()) return std::nullopt;
  return it->second;
}

AssembleOutcome Assemble(const std::string& equation, const SpeciesTable& data, double typedT0) {
  chem::EquationParse parse = chem::ParseEquation(equation);
  if (!parse.ok) throw std::runtime_error("bad test equation: " + equation);
  // Negates the diluents' reactant coefficients, so it must run exactly once on each fresh parse.
  chem::FindDiluents(parse.reaction);
  return AssembleReactionData(parse.reaction, typedT0, MapLookup(data));
}

AssembleOutcome Assemble(const std::string& equation, bool unitsCal, double typedT0) {
  // Only this overload rounds T0 to a Real6; the one taking a table passes it on as given.
  return Assemble(equation, SampleData(unitsCal), core::RoundReal6(typedT0));
}

ReactionData Prepared(const std::string& equation, bool unitsCal) {
  AssembleOutcome out = Assemble(equation, unitsCal);
  if (out.error) throw std::runtime_error("test equation refused: " + equation);
  return out.data;
}

ProductTerm Term(const std::string& formula, double n, double a, double b, double c, double d,
                 double tm, double dHm, double cpm) {
  return ProductTerm{formula, n, a, b, c, d, tm, dHm, cpm};
}

}  // namespace calc::fixture
