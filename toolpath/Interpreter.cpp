#include "toolpath/Interpreter.h"

#include "toolpath/InterpreterCore.h"

namespace vardel::toolpath {

class Interpreter::Impl : public InterpreterCore {
public:
    using InterpreterCore::InterpreterCore;
};

Interpreter::Interpreter(NcSource& source, InterpreterOptions options)
    : m_impl(std::make_unique<Impl>(source, options)) {}
Interpreter::~Interpreter() = default;
RunStatus Interpreter::Run(std::uint64_t blocks) {
    return m_impl->Run(blocks);
}
bool Interpreter::Finished() const {
    return m_impl->Finished();
}
void Interpreter::Edited(std::size_t position, std::size_t removed, std::size_t inserted,
                         std::int64_t linesAdded) {
    m_impl->Edited(position, removed, inserted, linesAdded);
}
void Interpreter::Restart() {
    m_impl->Restart();
}
void Interpreter::SetOptions(const InterpreterOptions& options) {
    m_impl->SetOptions(options);
}
const InterpreterOptions& Interpreter::Options() const {
    return m_impl->Options();
}
const ToolPath& Interpreter::Path() const {
    return m_impl->Path();
}
const ToolPath& Interpreter::Contour() const {
    return m_impl->Contour();
}
const SegmentedArray<Warning>& Interpreter::Warnings() const {
    return m_impl->Warnings();
}
const SegmentedArray<Hole>& Interpreter::Holes() const {
    return m_impl->Holes();
}
const CycleTime& Interpreter::Time() const {
    return m_impl->Time();
}
std::size_t Interpreter::Offset() const {
    return m_impl->Offset();
}
LengthUnit Interpreter::Units() const {
    return m_impl->MillimetresPerUnit() == 1.0 ? LengthUnit::Millimetres : LengthUnit::Inches;
}
std::uint64_t Interpreter::BlocksExecuted() const {
    return m_impl->BlocksExecuted();
}
std::size_t Interpreter::Checkpoints() const {
    return m_impl->Checkpoints();
}
bool Interpreter::IsLathe() const {
    return m_impl->Lathe();
}
bool Interpreter::DiameterMode() const {
    return m_impl->Diameter();
}

} // namespace vardel::toolpath
