// The flight plot: radar altitude and distance to the target in one panel,
// vertical speed in the other, against time; drawn with Cairo.
#include <cairo.h>
#include <stdio.h>

#include <algorithm>
#include <cmath>

#include "pictures/pictures.h"

namespace sim {

namespace {

// Turns a list of flight samples into one PNG of fixed size. WritePlot sets up the Cairo image,
// fixes the margins and the common time range, and calls DrawPanel once per panel with the Series
// to draw there. DrawPanel scales its value axis to the data, then paints in layers: grid and tick
// labels, box, axis title, curves, legend. The Cairo context carries the font face, size, colour
// and line width from one call to the next, so each step sets what it needs and relies on the face
// chosen in WritePlot.
const int PlotWidth = 960, PlotHeight = 640;
const char* const Face = "Liberation Sans";

struct Colour {
    double r, g, b;
};
const Colour AltitudeColour = {0.10, 0.45, 0.85};
const Colour DistanceColour = {0.90, 0.45, 0.05};
const Colour SpeedColour = {0.15, 0.60, 0.20};
const Colour AxisColour = {0.15, 0.15, 0.15};
const Colour GridColour = {0.86, 0.86, 0.86};

void SetColour(cairo_t* cr, const Colour& colour)
{
    cairo_set_source_rgb(cr, colour.r, colour.g, colour.b);
}

// A tick step of 1, 2 or 5 times a power of ten, giving about count ticks.
double TickStep(double span, int count)
{
    // Written as a negated test so that NaN is caught along with zero and negative spans, which
    // have no usable logarithm.
    if (!(span > 0)) return 1;
    const double raw = span / count;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    const double fraction = raw / power;
    // The limits pick the nearest round step. A span of 137 with count 10 gives raw 13.7, power 10
    // and fraction 1.37, so the step is 10; a fraction of 7.5 or more moves up to the next power
    // of ten.
    return (fraction < 1.5 ? 1 : fraction < 3.5 ? 2 : fraction < 7.5 ? 5 : 10) * power;
}

std::string TickText(double value, double step)
{
    char text[32];
    // Just enough decimals to tell ticks apart: step 0.5 gives 1, step 0.05 gives 2. The 1e-9
    // keeps an exact power such as 0.01 from rounding up to a third decimal.
    const int decimals = step >= 1 ? 0 : static_cast<int>(std::ceil(-std::log10(step) - 1e-9));
    // Repeated addition can leave a tiny remainder where a tick should be zero, which could print
    // as -0.0; such values are printed as plain zero.
    snprintf(text, sizeof text, "%.*f", decimals, std::fabs(value) < step * 1e-6 ? 0.0 : value);
    return text;
}

// Alignments are fractions of the text's size: 0 puts its left or top edge at the point, 0.5 its
// middle, 1 its right or bottom edge. Vertically this goes by the ink of this very string, not the
// font's line, and it measures with the font selected at the time of the call.
void Text(cairo_t* cr, double x, double y, const std::string& text, double align_x, double align_y)
{
    cairo_text_extents_t extents;
    cairo_text_extents(cr, text.c_str(), &extents);
    cairo_move_to(cr, x - extents.x_advance * align_x, y - extents.y_bearing - extents.height * align_y);
    cairo_show_text(cr, text.c_str());
}

struct Series {
    const char* name;
    Colour colour;
    // A pointer to member, so that DrawPanel can plot any double field of FlightSample without
    // knowing which.
    double FlightSample::*value;
};

// One panel: a box with its grid, ticks, axis title, the curves and a legend.
void DrawPanel(cairo_t* cr, double left, double top, double width, double height, double end_time,
               const std::vector<FlightSample>& samples, const Series* series, int series_count, const char* axis_title,
               bool time_labels)
{
    // Starting both at 0 keeps zero on the axis even when all values lie on one side of it.
    double low = 0, high = 0;
    for (const FlightSample& sample : samples) {
        for (int i = 0; i < series_count; ++i) {
            low = std::min(low, sample.*series[i].value);
            high = std::max(high, sample.*series[i].value);
        }
    }
    // Samples that are all zero would otherwise give an empty range and a division by zero in
    // y_of.
    if (high - low < 1e-9) high = low + 1;
    const double value_step = TickStep(high - low, 6);
    // Widened outwards to whole steps, so the curves fit and the outer grid lines fall on the box.
    // Values from -7 to 3 give step 2 and an axis from -8 to 4.
    low = std::floor(low / value_step) * value_step;
    high = std::ceil(high / value_step) * value_step;
    const double time_step = TickStep(end_time, 10);
    // Needs end_time above zero, which WritePlot ensures. The time axis is not rounded up, so the
    // last tick can fall short of the right edge.
    auto x_of = [&](double time) { return left + width * time / end_time; };
    auto y_of = [&](double value) { return top + height * (high - value) / (high - low); };

    cairo_set_font_size(cr, 13);
    cairo_set_line_width(cr, 1);
    // The small allowance keeps the last tick when the added steps come out slightly above high.
    for (double value = low; value <= high + value_step * 1e-6; value += value_step) {
        SetColour(cr, GridColour);
        cairo_move_to(cr, left, std::round(y_of(value)) + 0.5);
        cairo_line_to(cr, left + width, std::round(y_of(value)) + 0.5);
        cairo_stroke(cr);
        SetColour(cr, AxisColour);
        Text(cr, left - 8, y_of(value), TickText(value, value_step), 1, 0.5);
    }
    for (double time = 0; time <= end_time + time_step * 1e-6; time += time_step) {
        SetColour(cr, GridColour);
        cairo_move_to(cr, std::round(x_of(time)) + 0.5, top);
        cairo_line_to(cr, std::round(x_of(time)) + 0.5, top + height);
        cairo_stroke(cr);
        if (time_labels) {
            SetColour(cr, AxisColour);
            Text(cr, x_of(time), top + height + 8, TickText(time, time_step), 0.5, 0);
        }
    }
    SetColour(cr, AxisColour);
    cairo_rectangle(cr, left + 0.5, top + 0.5, width - 1, height - 1);
    cairo_stroke(cr);
    // The zero line, where it is not the frame.
    if (low < 0 && high > 0) {
        cairo_set_line_width(cr, 1.5);
        cairo_move_to(cr, left, y_of(0));
        cairo_line_to(cr, left + width, y_of(0));
        cairo_stroke(cr);
    }

    cairo_save(cr);
    // The origin moves to the title's centre before the quarter turn, so the text is simply
    // centred on (0, 0) and reads upwards; the restore brings back the panel's coordinates.
    cairo_translate(cr, left - 62, top + height / 2);
    cairo_rotate(cr, -M_PI / 2);
    cairo_set_font_size(cr, 14);
    Text(cr, 0, 0, axis_title, 0.5, 0.5);
    cairo_restore(cr);

    cairo_save(cr);
    // Clipping keeps the thick curves inside the box. The restore after them lifts the clip again.
    cairo_rectangle(cr, left, top, width, height);
    cairo_clip(cr);
    cairo_set_line_width(cr, 2);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    for (int i = 0; i < series_count; ++i) {
        SetColour(cr, series[i].colour);
        for (size_t k = 0; k < samples.size(); ++k) {
            const double x = x_of(samples[k].time), y = y_of(samples[k].*series[i].value);
            if (k == 0)
                cairo_move_to(cr, x, y);
            else
                cairo_line_to(cr, x, y);
        }
        cairo_stroke(cr);
    }
    cairo_restore(cr);

    // Legend in the top right corner, on white.
    cairo_set_font_size(cr, 13);
    double legend_width = 0;
    for (int i = 0; i < series_count; ++i) {
        cairo_text_extents_t extents;
        cairo_text_extents(cr, series[i].name, &extents);
        legend_width = std::max(legend_width, extents.x_advance);
    }
    // 38 for the line sample and its gaps to the left of the text, and 8 to the right of it.
    legend_width += 46;
    const double legend_height = 10 + 20.0 * series_count;
    const double legend_x = left + width - legend_width - 10, legend_y = top + 10;
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_rectangle(cr, legend_x, legend_y, legend_width, legend_height);
    // Preserving the path lets the stroke below outline the same rectangle.
    cairo_fill_preserve(cr);
    SetColour(cr, GridColour);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    for (int i = 0; i < series_count; ++i) {
        const double y = legend_y + 15 + 20.0 * i;
        SetColour(cr, series[i].colour);
        cairo_set_line_width(cr, 3);
        cairo_move_to(cr, legend_x + 8, y);
        cairo_line_to(cr, legend_x + 32, y);
        cairo_stroke(cr);
        SetColour(cr, AxisColour);
        Text(cr, legend_x + 38, y, series[i].name, 0, 0.5);
    }
}

}  // namespace

bool WritePlot(const std::vector<FlightSample>& samples, const std::string& path, std::string& error)
{
    // The end time is read from the last sample, so an empty list has to be turned away first.
    if (samples.empty()) {
        error = "no samples to plot";
        return false;
    }
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, PlotWidth, PlotHeight);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_select_font_face(cr, Face, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);

    // The last sample is taken as the latest, so samples must be in time order. The lower limit
    // keeps the time scale from dividing by zero when that time is 0.
    const double end_time = std::max(samples.back().time, 1e-3);
    const double left = 90, right = 30, top = 56, gap = 40, bottom = 60;
    const double panel_width = PlotWidth - left - right;
    // (640 - 56 - 40 - 60) / 2 = 242 pixels for each panel.
    const double panel_height = (PlotHeight - top - gap - bottom) / 2;

    SetColour(cr, AxisColour);
    cairo_select_font_face(cr, Face, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, 18);
    Text(cr, PlotWidth / 2.0, 18, "Landing on the target", 0.5, 0);
    cairo_select_font_face(cr, Face, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);

    const Series lengths[] = {{"Radar altitude", AltitudeColour, &FlightSample::altitude},
                              {"Distance to target", DistanceColour, &FlightSample::distance}};
    const Series speeds[] = {{"Vertical speed", SpeedColour, &FlightSample::vertical_speed}};
    DrawPanel(cr, left, top, panel_width, panel_height, end_time, samples, lengths, 2, "metres", false);
    DrawPanel(cr, left, top + panel_height + gap, panel_width, panel_height, end_time, samples, speeds, 1,
              "metres per second", true);
    SetColour(cr, AxisColour);
    cairo_set_font_size(cr, 14);
    Text(cr, left + panel_width / 2, PlotHeight - 22, "time (s)", 0.5, 0.5);

    cairo_destroy(cr);
    // The surface has its own reference and outlives the context. The status is kept by value, so
    // the surface is released before the test on success and failure alike.
    const cairo_status_t status = cairo_surface_write_to_png(surface, path.c_str());
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS) {
        error = "cannot write " + path + ": " + cairo_status_to_string(status);
        return false;
    }
    return true;
}

}  // namespace sim
