/*
 * Names each action by a string literal, so the returned view never dangles.
 */
#include "VelnaroAction.h"

std::string_view VelnaroAction::word() const
{
    switch (case_) {
    case open: return "open";
    case print: return "print";
    case toPDF: return "to_pdf";
    case toOffice: return "to_office";
    case actions: return "actions";
    }
    return {};
}
