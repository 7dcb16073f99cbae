"""A small SVG line-plot writer for the balance report: panels stacked one
above the other over the same levels, a line per series in each, dashed
rules between groups of levels (the bases), and a legend."""

from xml.sax.saxutils import escape


class Plot:
    def __init__(self, width, height, levels, groups):
        self.width, self.height = width, height
        self.levels, self.groups = levels, groups
        self.series = {}   # panel -> [(values, colour, label)]
        self.rules = {}    # panel -> [(value, label)]: dashed level lines (an aim)

    def line(self, panel, values, colour, label):
        self.series.setdefault(panel, []).append((values, colour, label))

    def rule(self, panel, value, label):
        self.rules.setdefault(panel, []).append((value, label))

    def render(self, titles, ticks):
        left, right, top, gap, bottom = 60, 120, 30, 50, 40
        panels = len(titles)
        h = (self.height - top - bottom - gap * (panels - 1)) / panels
        w = self.width - left - right
        x = lambda i: left + w * (i + 0.5) / self.levels  # noqa: E731
        out = ['<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d" '
               'font-family="sans-serif" font-size="12">' % (self.width, self.height, self.width, self.height),
               '<rect width="100%" height="100%" fill="white"/>']
        for k, title in enumerate(titles):
            y0 = top + k * (h + gap)
            values = [v for vs, _, _ in self.series.get(k, []) for v in vs if v is not None]
            hi, step = (100.0, 25.0) if "%" in title else self._axis(max(values + [1.0]) * 1.05)
            y = lambda v, y0=y0, hi=hi: y0 + h - h * v / hi  # noqa: E731
            out.append('<text x="%d" y="%.1f" font-weight="bold">%s</text>' % (left, y0 - 8, escape(title)))
            out.append('<rect x="%d" y="%.1f" width="%.1f" height="%.1f" fill="none" stroke="#888"/>' % (left, y0, w, h))
            for t in range(int(round(hi / step)) + 1):
                v = step * t
                out.append('<line x1="%d" x2="%.1f" y1="%.1f" y2="%.1f" stroke="#ddd"/>' % (left, left + w, y(v), y(v)))
                out.append('<text x="%d" y="%.1f" text-anchor="end">%.0f</text>' % (left - 6, y(v) + 4, v))
            for g in range(self.groups, self.levels, self.groups):
                gx = left + w * g / self.levels
                out.append('<line x1="%.1f" x2="%.1f" y1="%.1f" y2="%.1f" stroke="#999" stroke-dasharray="4 3"/>'
                           % (gx, gx, y0, y0 + h))
            for v, label in self.rules.get(k, []):
                out.append('<line x1="%d" x2="%.1f" y1="%.1f" y2="%.1f" stroke="#c05621" stroke-dasharray="6 4" '
                           'stroke-opacity="0.6"/>' % (left, left + w, y(v), y(v)))
                out.append('<text x="%.1f" y="%.1f" text-anchor="end" fill="#c05621">%s</text>'
                           % (left + w - 4, y(v) - 4, escape(label)))
            for i, t in enumerate(ticks):
                if t:
                    out.append('<text x="%.1f" y="%.1f" text-anchor="middle">%s</text>' % (x(i), y0 + h + 15, escape(t)))
            for vs, colour, _ in self.series.get(k, []):
                run = []
                for i, v in enumerate(vs):
                    if v is None:
                        if run:
                            out.append(self._polyline(run, colour))
                        run = []
                        continue
                    run.append((x(i), y(v)))
                    out.append('<circle cx="%.1f" cy="%.1f" r="2.5" fill="%s"/>' % (x(i), y(v), colour))
                if run:
                    out.append(self._polyline(run, colour))
        labels = [(c, lab) for vs, c, lab in self.series.get(0, [])]
        for n, (colour, label) in enumerate(labels):
            ly = top + 10 + n * 18
            out.append('<line x1="%d" x2="%d" y1="%d" y2="%d" stroke="%s" stroke-width="2"/>'
                       % (self.width - right + 12, self.width - right + 36, ly, ly, colour))
            out.append('<text x="%d" y="%d">%s</text>' % (self.width - right + 42, ly + 4, escape(label)))
        out.append("</svg>")
        return "\n".join(out) + "\n"

    @staticmethod
    def _axis(v):
        """An axis from 0 that reaches `v` in three to six round steps (1, 2, 2.5 or 5 times a power of ten): (top, step)."""
        scale = 1.0
        while scale * 10 < v:
            scale *= 10
        while scale > v:
            scale /= 10
        for m in (0.1, 0.2, 0.25, 0.5, 1, 2, 2.5, 5, 10):
            step = m * scale
            n = -(-v // step)
            if n <= 6:
                return max(n, 1) * step, step
        return v, v

    @staticmethod
    def _polyline(points, colour):
        return '<polyline fill="none" stroke="%s" stroke-width="2" points="%s"/>' % (
            colour, " ".join("%.1f,%.1f" % p for p in points))
