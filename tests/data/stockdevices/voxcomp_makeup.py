#!/usr/bin/env python3
"""VoxComp's own make-up between its four fitted points, by numpy's interp, apart from the C++.

Prints one line per threshold: "threshold|make-up dB", the thresholds on a grid across the
points, on each point and just beside it."""
import numpy as np

points_db = np.array([-35.0, -25.0, -15.0, -6.667])
makeup_db = np.array([25.2, 18.0, 10.8, 3.37])

thresholds = sorted(set(np.round(np.linspace(-35.0, -6.667, 58), 4).tolist()
                        + points_db.tolist()
                        + [p + d for p in points_db.tolist() for d in (-1e-3, 1e-3)
                           if points_db[0] <= p + d <= points_db[-1]]))
for threshold in thresholds:
    print(f"{threshold!r}|{float(np.interp(threshold, points_db, makeup_db))!r}")
